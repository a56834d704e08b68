#include "Unprivileged.h"

#include "ChildProcess.h"

#include <cstdio>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Account {
    uid_t Uid;
    gid_t Gid;
};

std::optional<Account> Nobody()
{
    const passwd* entry = ::getpwnam("nobody");
    if (!entry)
        return std::nullopt;
    return Account{entry->pw_uid, entry->pw_gid};
}

// Every folder above `path` lets other users through.
bool OpenToAll(const std::filesystem::path& path)
{
    for (std::filesystem::path above = path.parent_path(); !above.empty(); above = above.parent_path()) {
        struct stat st;
        if (::stat(above.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (above == above.root_path())
            break;
    }
    return true;
}

// The folder and everything in it become the account's; links are not
// followed.
bool HandOver(const std::string& folder, const Account& to)
{
    if (::lchown(folder.c_str(), to.Uid, to.Gid) != 0)
        return false;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (::lchown(it->path().c_str(), to.Uid, to.Gid) != 0)
            return false;
    return !error;
}

// In the copy: the account's identity, every privilege dropped, then the
// body; the exit code says whether a check failed.
[[noreturn]] void RunAs(const Account& account, const std::function<void()>& body)
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(account.Gid) != 0 || ::setuid(account.Uid) != 0) {
        std::fprintf(stderr, "cannot become the unprivileged user\n");
        ::_exit(3);
    }
    try {
        body();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "as the unprivileged user: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "as the unprivileged user: an exception";
    }
    std::fflush(nullptr);  // the failures reach the log before _exit
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace

void AsUnprivilegedUser(const std::vector<std::string>& reachable, const std::function<void()>& body)
{
    if (::geteuid() != 0) {
        body();
        return;
    }
    const std::optional<Account> nobody = Nobody();
    ASSERT_TRUE(nobody) << "no account named nobody";
    for (const std::string& folder : reachable) {
        ASSERT_TRUE(OpenToAll(folder)) << "a folder above " << folder << " keeps other users out";
        ASSERT_TRUE(HandOver(folder, *nobody)) << folder;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    ChildProcess child([&] { RunAs(*nobody, body); });
    EXPECT_EQ(child.Wait(std::chrono::minutes(1)), 0) << "the checks as the unprivileged user failed (see above)";
}
