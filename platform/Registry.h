#pragma once
// The settings store, in the shape of the class library's registry object.
// There is no registry here: each key under HKEY_CURRENT_USER is a text
// file in the format of a .reg export, in the user's configuration folder.
// Every access reads the file as it is on disk, and every write replaces it
// atomically, so a second running copy's values are not lost.

#include "platform/Text.h"

#include <QString>
#include <string>

enum TRootKey {
    HKEY_CLASSES_ROOT,
    HKEY_CURRENT_USER,
    HKEY_LOCAL_MACHINE,
    HKEY_USERS,
    HKEY_CURRENT_CONFIG,
};

class TRegistry {
public:
    TRegistry() = default;

    // A new root closes the open key. Only HKEY_CURRENT_USER holds keys
    // here.
    void SetRootKey(TRootKey root);
    // Opens `key` ("Software\\VELORIN\\Album"), relative to the root key,
    // creating its file when missing and `canCreate`. False when the key
    // does not exist and may not be created, or when its file cannot be
    // read or understood; such a file is left exactly as it is.
    bool OpenKey(const AnsiString& key, bool canCreate);
    void CloseKey();

    // Value names match without regard to case. Reads raise
    // ERegistryException for a missing value or one of another type.
    bool ValueExists(const AnsiString& name) const;
    int ReadInteger(const AnsiString& name) const;
    bool ReadBool(const AnsiString& name) const;
    AnsiString ReadString(const AnsiString& name) const;
    // Writes raise ERegistryException when no key is open or the file
    // cannot be written; the file on disk then stays as it was.
    void WriteInteger(const AnsiString& name, int value);
    void WriteBool(const AnsiString& name, bool value);
    void WriteString(const AnsiString& name, const AnsiString& value);

    // The file that holds `key` under HKEY_CURRENT_USER, or nothing for a
    // key name that no file can hold.
    static AnsiString FileName(const AnsiString& key);

private:
    TRootKey RootKey_ = HKEY_CURRENT_USER;
    QString Path_;         // file of the open key; empty when none is open
    std::string Section_;  // its section line, UTF-8, without brackets
};
