#include "FileSizeLimit.h"

#include <csignal>
#include <stdexcept>

ScopedFileSizeLimit::ScopedFileSizeLimit(std::size_t bytes)
{
    if (::getrlimit(RLIMIT_FSIZE, &Saved_) != 0)
        throw std::runtime_error("cannot read the file size limit");
    rlimit limit = Saved_;
    limit.rlim_cur = bytes;
    SavedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::signal(SIGXFSZ, SavedHandler_);
        throw std::runtime_error("cannot set the file size limit");
    }
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &Saved_);
    std::signal(SIGXFSZ, SavedHandler_);
}
