#pragma once
// The process's address space, held for the life of this object to what it uses now
// plus `marge` bytes, then given back: an allocation of gigabytes fails at once
// instead of being made. Est_Active tells whether the limit holds. It is not set under
// AddressSanitizer, which maps terabytes of shadow memory for itself.

#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANNE_ADRESSES_SURVEILLEES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANNE_ADRESSES_SURVEILLEES 1
#endif
#endif

class Limite_Memoire
{
public:
    explicit Limite_Memoire(rlim_t marge)
    {
#ifndef ORVANNE_ADRESSES_SURVEILLEES
        QFile statm(QStringLiteral("/proc/self/statm"));
        bool lu = false;
        const qulonglong pages =
            statm.open(QIODevice::ReadOnly) ? statm.readLine().split(' ').value(0).toULongLong(&lu) : 0;
        if (!lu || getrlimit(RLIMIT_AS, &m_avant) != 0)
            return;
        rlimit limite = m_avant;
        limite.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + marge;
        if (m_avant.rlim_cur != RLIM_INFINITY && m_avant.rlim_cur < limite.rlim_cur)
            limite.rlim_cur = m_avant.rlim_cur;
        m_active = setrlimit(RLIMIT_AS, &limite) == 0;
#else
        (void)marge;
#endif
    }
    ~Limite_Memoire()
    {
        if (m_active)
            setrlimit(RLIMIT_AS, &m_avant);
    }
    Limite_Memoire(const Limite_Memoire &) = delete;
    Limite_Memoire &operator=(const Limite_Memoire &) = delete;

    bool Est_Active() const
    {
        return m_active;
    }

private:
    rlimit m_avant{};
    bool m_active = false;
};
