#pragma once
// The process's file size limit, lowered for the life of this object so that a
// write past it fails as it would on a full disk (EFBIG, the SIGXFSZ signal ignored
// meanwhile), then put back.

#include <csignal>
#include <sys/resource.h>

class Limite_Taille
{
public:
    explicit Limite_Taille(rlim_t octets)
    {
        getrlimit(RLIMIT_FSIZE, &m_avant);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = m_avant;
        limite.rlim_cur = octets;
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~Limite_Taille()
    {
        setrlimit(RLIMIT_FSIZE, &m_avant);
        std::signal(SIGXFSZ, m_signal);
    }
    Limite_Taille(const Limite_Taille &) = delete;
    Limite_Taille &operator=(const Limite_Taille &) = delete;

private:
    rlimit m_avant{};
    void (*m_signal)(int) = nullptr;
};
