#pragma once
// While it lives, no file of the process may grow past a size, as on a full
// disk: writes beyond it fail with EFBIG instead of raising SIGXFSZ. The
// old limit and signal handling come back when the scope ends, also when
// the test fails or throws.

#include <cstddef>
#include <sys/resource.h>

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(std::size_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit Saved_{};
    void (*SavedHandler_)(int) = nullptr;
};
