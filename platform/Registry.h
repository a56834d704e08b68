#pragma once
// The settings store, in the shape of the class library's registry object.
// There is no registry here: each key under HKEY_CURRENT_USER is a text
// file in the format of a .reg export, in the user's configuration folder.
// Every access sees the file as it is on disk (it is read again only when
// it changed), and every write replaces it atomically, so a second running
// copy's values are not lost.

#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <memory>
#include <string>

// A value that could not be written: a full disk, a read-only folder, or a
// file that would grow too large to be read again. The file on disk is
// still as it was and still usable.
class ERegistryWriteError : public ERegistryException {
public:
    using ERegistryException::ERegistryException;
};

enum TRootKey {
    HKEY_CLASSES_ROOT,
    HKEY_CURRENT_USER,
    HKEY_LOCAL_MACHINE,
    HKEY_USERS,
    HKEY_CURRENT_CONFIG,
};

class TRegistry {
public:
    TRegistry();
    ~TRegistry();
    TRegistry(TRegistry&&) noexcept;
    TRegistry& operator=(TRegistry&&) noexcept;

    // A new root closes the open key. Only HKEY_CURRENT_USER holds keys
    // here.
    void SetRootKey(TRootKey root);
    // Opens `key` ("Software\\VELORIN\\Album"), relative to the root key,
    // creating its file when missing and `canCreate`. False when the key
    // does not exist and may not be created, or when its file cannot be
    // read or understood (also a pipe or a device in its place); such a
    // file is left exactly as it is. A file that cannot be created leaves
    // the key open without values: its writes raise ERegistryWriteError.
    bool OpenKey(const AnsiString& key, bool canCreate);
    void CloseKey();

    // Value names match without regard to case. Reads raise
    // ERegistryException for a missing value or one of another type.
    bool ValueExists(const AnsiString& name) const;
    int ReadInteger(const AnsiString& name) const;
    bool ReadBool(const AnsiString& name) const;
    AnsiString ReadString(const AnsiString& name) const;
    // Writes raise ERegistryException when no key is open or its file can
    // no longer be understood, ERegistryWriteError when the file cannot be
    // written; the file on disk then stays as it was.
    void WriteInteger(const AnsiString& name, int value);
    void WriteBool(const AnsiString& name, bool value);
    void WriteString(const AnsiString& name, const AnsiString& value);

    // Between BeginUpdate and EndUpdate, writes change the values in memory
    // (reads see them) and EndUpdate replaces the file once with all of
    // them, raising as a write does; CancelUpdate drops them. Closing the
    // program writes a dozen values: one replacement instead of a dozen,
    // each with its flushes to disk.
    void BeginUpdate();
    void EndUpdate();
    void CancelUpdate();

    // The file that holds `key` under HKEY_CURRENT_USER, or nothing for a
    // key name that no file can hold.
    static AnsiString FileName(const AnsiString& key);

private:
    class TKeyFile;
    // The open key, for a write of `name`; raises when none is open.
    TKeyFile& KeyForWriting(const AnsiString& name);
    template <class T>
    T Fetch(const AnsiString& name) const;

    TRootKey RootKey_ = HKEY_CURRENT_USER;
    std::unique_ptr<TKeyFile> Key_;  // the open key; null when none is open
};

// The writes of a scope as one update: committed by Commit, dropped when the
// scope ends without it (an exception on the way).
class TRegistryUpdate {
public:
    explicit TRegistryUpdate(TRegistry& registry) : Registry_(registry) { Registry_.BeginUpdate(); }
    ~TRegistryUpdate() { Registry_.CancelUpdate(); }
    TRegistryUpdate(const TRegistryUpdate&) = delete;
    TRegistryUpdate& operator=(const TRegistryUpdate&) = delete;
    void Commit() { Registry_.EndUpdate(); }

private:
    TRegistry& Registry_;
};
