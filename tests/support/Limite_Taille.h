#pragma once
// The process's file size limit, lowered for the life of this object so that a
// write past it fails as it would on a full disk (EFBIG, the SIGXFSZ signal ignored
// meanwhile), then put back. Est_Active tells whether the system took the lower
// limit: a test checks it, since without it the write it expects to fail succeeds.

#include <csignal>
#include <sys/resource.h>

class Limite_Taille
{
public:
    explicit Limite_Taille(rlim_t octets)
    {
        if (getrlimit(RLIMIT_FSIZE, &m_avant) != 0)
            return;
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = m_avant;
        limite.rlim_cur = octets;
        m_active = setrlimit(RLIMIT_FSIZE, &limite) == 0;
        if (!m_active)
            std::signal(SIGXFSZ, m_signal);
    }
    ~Limite_Taille()
    {
        if (!m_active)
            return;
        setrlimit(RLIMIT_FSIZE, &m_avant);
        std::signal(SIGXFSZ, m_signal);
    }
    Limite_Taille(const Limite_Taille &) = delete;
    Limite_Taille &operator=(const Limite_Taille &) = delete;

    bool Est_Active() const { return m_active; }

private:
    rlimit m_avant{};
    void (*m_signal)(int) = nullptr;
    bool m_active = false;
};
