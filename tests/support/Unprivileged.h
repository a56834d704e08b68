#pragma once
// Permissions bind every user but the superuser, and the tests run as the
// superuser where CI runs them. A case that needs them runs its checks as
// an unprivileged user: right here when this process is not the
// superuser, else in a forked copy of the test that has become `nobody`.
//
//   WriteFile(Dir / "secret", "x");
//   ::chmod((Dir / "secret").c_str(), 0);
//   AsUnprivilegedUser({Dir.Path()}, [&] {
//       EXPECT_THROW(ReadFileBytes(...), EFOpenError);
//   });
//
// The copy sees everything the test set up in memory (fixtures, scripted
// dialogs, the application) and its changes stay there: checks of what
// the body computed belong in the body, checks of files may follow it.
// Its failed checks are reported as they fail, and any failure there (a
// check, an exception, a crash, a hang of a minute) fails the test.

#include <functional>
#include <string>
#include <vector>

// Runs `body` as a user whom permissions bind. The folders in `reachable`,
// with everything in them, are first handed to that user (their modes
// unchanged), so that it reaches the files the test made there; the
// folders above them must let every user through, as the system's
// temporary folder does.
void AsUnprivilegedUser(const std::vector<std::string>& reachable, const std::function<void()>& body);
