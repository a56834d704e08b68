#include "sorter/Verrou.h"

#include "platform/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

TVerrouMois::TVerrouMois(const AnsiString& repertoire, std::chrono::milliseconds attente)
    : Fd_(::open(NativePath(repertoire).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (Fd_ < 0) {
        Erreur_ = errno;
        return;
    }
    const auto fin = std::chrono::steady_clock::now() + attente;
    while (!(Pris_ = ::flock(Fd_, LOCK_EX | LOCK_NB) == 0) && std::chrono::steady_clock::now() < fin)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TVerrouMois::~TVerrouMois()
{
    if (Fd_ >= 0)
        ::close(Fd_);
}
