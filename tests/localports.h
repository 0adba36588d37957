#pragma once

// The test LAN's local UDP ports as another program on the machine sees
// them: whether one is free, and holding some so that the tool finds few.

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace localports
{

// A socket bound to port on every address, as the tool's are; -1 when the
// port is taken.
inline int bindPort(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether no socket holds port now.
inline bool isFree(quint16 port)
{
    const int fd = bindPort(port);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Ports held by this test, as another program would hold them, until it
// goes out of scope.
class Held
{
  public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    // False when one of them is taken already.
    bool hold(quint16 first, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int fd = bindPort(quint16(first + i));
            if (fd < 0)
                return false;
            m_fds.push_back(fd);
        }
        return true;
    }

  private:
    std::vector<int> m_fds;
};

} // namespace localports
