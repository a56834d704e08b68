#include "FuseDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <thread>

bool FuseDisk::Run(const std::vector<std::string>& command, std::string* output)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        ::dup2(pipe[1], STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& a : command)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (output)
        *output = said;
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok)
        Error_ = command[0] + ": " + said;
    return ok;
}

FuseDisk::FuseDisk(Kind kind, int megabytes)
{
    const std::string image = Dir_ / "disk.img";
    const std::string mountPoint = Dir_ / "mnt";
    ::mkdir(mountPoint.c_str(), 0755);
    const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const bool sized = fd >= 0 && ::ftruncate(fd, off_t(megabytes) << 20) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!sized) {
        Error_ = "cannot create " + image;
        return;
    }
    bool mounted = false;
    if (kind == ExFat) {
        std::string loop;
        mounted = Run({"mkfs.exfat", image}) && Run({"losetup", "-f", "--show", image}, &loop);
        if (mounted) {
            Loop_ = loop.substr(0, loop.find('\n'));
            mounted = Run({"mount.exfat-fuse", Loop_, mountPoint});
        }
    } else {
        mounted = Run({"mkntfs", "-F", "-Q", "-q", image}) && Run({"ntfs-3g", image, mountPoint});
    }
    if (mounted)
        Path_ = mountPoint;
}

FuseDisk::~FuseDisk()
{
    if (!Path_.empty()) {
        // The daemon may still hold a file a child left open: try again.
        int attempt = 0;
        while (::umount2(Path_.c_str(), 0) != 0 && ++attempt < 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (attempt == 50)
            ::umount2(Path_.c_str(), MNT_DETACH);  // gone once it is let go
    }
    if (!Loop_.empty())
        Run({"losetup", "-d", Loop_});
}

const char* KindName(FuseDisk::Kind kind)
{
    return kind == FuseDisk::ExFat ? "exFAT" : "NTFS";
}

bool DateLongAgo(const std::string& path)
{
    timespec old{};
    ::clock_gettime(CLOCK_REALTIME, &old);
    old.tv_sec -= 3600;
    const timespec times[2] = {old, old};
    struct stat st;
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 && ::stat(path.c_str(), &st) == 0 &&
           st.st_mtim.tv_sec == old.tv_sec;
}
