#include "platform/Registry.h"

#include "platform/Exceptions.h"
#include "platform/SafeFile.h"
#include "ChildProcess.h"
#include "FileSizeLimit.h"
#include "TempDir.h"
#include "Unprivileged.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const Key = "Software\\VELORIN\\Album";
const std::string Head = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\VELORIN\\Album]\n";

// The message of the ERegistryException that `action` raises, after
// "write: " for a value that could not be written, or a note saying that it
// raised none.
std::string RegistryError(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ERegistryWriteError& e) {
        return "write: " + e.Message;
    } catch (const ERegistryException& e) {
        return e.Message;
    }
    return "(no ERegistryException)";
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HadConfigHome_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        SavedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Config.Path()));
    }
    void TearDown() override
    {
        if (HadConfigHome_)
            qputenv("XDG_CONFIG_HOME", SavedConfigHome_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    std::string KeyFile() const { return Config / "VELORIN/Album.reg"; }
    QStringList FilesOfKeyFolder() const
    {
        return QDir(QString::fromStdString(Config / "VELORIN"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TempDir Config;

private:
    bool HadConfigHome_ = false;
    QByteArray SavedConfigHome_;
};

TEST_F(RegistryTest, OpenKeyCreatesAMissingKeyOnlyWhenAllowed)
{
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey(Key, false));
    EXPECT_FALSE(PathExists(KeyFile()));

    EXPECT_TRUE(registry.OpenKey(Key, true));
    EXPECT_EQ(ReadFile(KeyFile()), Head);
    EXPECT_EQ(TRegistry::FileName(Key), KeyFile());

    TRegistry again;
    EXPECT_TRUE(again.OpenKey("\\Software\\VELORIN\\Album", false));
    again.WriteInteger("PrTop", 8);
    EXPECT_EQ(registry.ReadInteger("PrTop"), 8);
}

TEST_F(RegistryTest, RefusesKeysNoFileHereCanHold)
{
    for (const char* key : {"", "Software\\", "Software\\VELORIN\\", "Software\\..\\..\\Evil", "Software\\.\\Album",
                            "Software\\VELORIN/Album"}) {
        SCOPED_TRACE(key);
        TRegistry registry;
        EXPECT_FALSE(registry.OpenKey(key, true));
        EXPECT_EQ(TRegistry::FileName(key), "");
    }

    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(registry.OpenKey(Key, true));
    EXPECT_TRUE(QDir(QString::fromStdString(Config.Path())).isEmpty());

    registry.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_TRUE(registry.OpenKey(Key, true));
    registry.SetRootKey(HKEY_LOCAL_MACHINE);  // another root closes the key
    EXPECT_EQ(RegistryError([&] { registry.WriteInteger("PrTop", 1); }), "Failed to set data for 'PrTop'");
}

TEST_F(RegistryTest, IntegersAreDwordsAndReadBackTheSame)
{
    const struct {
        int Value;
        const char* Text;
    } cases[] = {{0, "00000000"},  {8, "00000008"},       {-1, "ffffffff"},
                 {-8, "fffffff8"}, {INT_MIN, "80000000"}, {INT_MAX, "7fffffff"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        TRegistry writer;
        ASSERT_TRUE(writer.OpenKey(Key, true));
        writer.WriteInteger("N", c.Value);
        EXPECT_EQ(ReadFile(KeyFile()), Head + "\"N\"=dword:" + c.Text + "\n");

        TRegistry reader;
        ASSERT_TRUE(reader.OpenKey(Key, false));
        EXPECT_EQ(reader.ReadInteger("N"), c.Value);
        EXPECT_EQ(reader.ReadBool("N"), c.Value != 0);
    }
}

TEST_F(RegistryTest, BooleansAreDwordsZeroAndOne)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Key, true));
    registry.WriteBool("Oui", true);
    registry.WriteBool("Non", false);
    EXPECT_EQ(ReadFile(KeyFile()), Head + "\"Oui\"=dword:00000001\n\"Non\"=dword:00000000\n");
    EXPECT_TRUE(registry.ReadBool("Oui"));
    EXPECT_FALSE(registry.ReadBool("Non"));
    EXPECT_EQ(registry.ReadInteger("Oui"), 1);
}

TEST_F(RegistryTest, StringsAreEscapedUtf8AndReadBackTheSame)
{
    const struct {
        const char* Value;  // Windows-1252
        const char* Text;   // as in the file
    } cases[] = {
        {"", "\"\""},
        {"Le programme \"Velorin - Pellimar\"", "\"Le programme \\\"Velorin - Pellimar\\\"\""},
        {"C:\\Photos\\", "\"C:\\\\Photos\\\\\""},
        {"\xE9t\xE9 \x80 \xEAtre", "\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC3\xAAtre\""},
        {"/tmp/deux\nlignes\r", "\"/tmp/deux\\nlignes\\r\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        TRegistry writer;
        ASSERT_TRUE(writer.OpenKey(Key, true));
        writer.WriteString("SaveDir", c.Value);
        EXPECT_EQ(ReadFile(KeyFile()), Head + "\"SaveDir\"=" + c.Text + "\n");

        TRegistry reader;
        ASSERT_TRUE(reader.OpenKey(Key, false));
        EXPECT_EQ(reader.ReadString("SaveDir"), c.Value);
    }
}

TEST_F(RegistryTest, ValuesKeepTheOrderAndSpellingOfTheirFirstWrite)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Key, true));
    registry.WriteString(" Lisez-moi", "Peuvent \xEAtre supprim\xE9\x65s. \"Velorin - Pellimar\"");
    registry.WriteInteger("PrTop", 8);
    registry.WriteBool("Info", true);
    registry.WriteInteger("PRTOP", 9);
    registry.WriteString("info", "texte");  // a new type replaces the old
    registry.WriteInteger("\xC9t\xE9", 1);
    registry.WriteInteger("\xE9T\xC9", 2);

    EXPECT_EQ(ReadFile(KeyFile()), Head + "\" Lisez-moi\"=\"Peuvent \xC3\xAAtre supprim\xC3\xA9\x65s. "
                                          "\\\"Velorin - Pellimar\\\"\"\n"
                                          "\"PrTop\"=dword:00000009\n"
                                          "\"Info\"=\"texte\"\n"
                                          "\"\xC3\x89t\xC3\xA9\"=dword:00000002\n");
    EXPECT_EQ(registry.ReadInteger("prTOP"), 9);
    EXPECT_EQ(registry.ReadString("INFO"), "texte");
    EXPECT_TRUE(registry.ValueExists("pRtOp"));
    EXPECT_FALSE(registry.ValueExists("PrLeft"));
}

TEST_F(RegistryTest, ReadErrorsNameTheValue)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Key, true));
    registry.WriteString("Texte", "8");
    registry.WriteInteger("Nombre", 8);

    const struct {
        std::function<void()> Read;
        const char* Message;
    } cases[] = {
        {[&] { registry.ReadInteger("Texte"); }, "Invalid data type for 'Texte'"},
        {[&] { registry.ReadBool("texte"); }, "Invalid data type for 'texte'"},
        {[&] { registry.ReadString("Nombre"); }, "Invalid data type for 'Nombre'"},
        {[&] { registry.ReadInteger("PrTop"); }, "Failed to get data for 'PrTop'"},
        {[&] { registry.ReadBool("Info"); }, "Failed to get data for 'Info'"},
        {[&] { registry.ReadString("SaveDir"); }, "Failed to get data for 'SaveDir'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegistryError(c.Read), c.Message);
}

TEST_F(RegistryTest, ClosedKeyReadsNothingAndWritesNothing)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Key, true));
    registry.WriteInteger("PrTop", 8);
    registry.CloseKey();

    EXPECT_FALSE(registry.ValueExists("PrTop"));
    EXPECT_EQ(RegistryError([&] { registry.ReadInteger("PrTop"); }), "Failed to get data for 'PrTop'");
    EXPECT_EQ(RegistryError([&] { registry.WriteInteger("PrTop", 9); }), "Failed to set data for 'PrTop'");
    EXPECT_EQ(ReadFile(KeyFile()), Head + "\"PrTop\"=dword:00000008\n");
}

TEST_F(RegistryTest, ReadsAFileEditedByHand)
{
    WriteFile(KeyFile(), "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                         "[hkey_current_user\\software\\velorin\\album]\r\n"
                         "\"PrTop\"=dword:0000000A \r\n"
                         "\r\n"
                         "\"PrLeft\"=dword:7\r\n"
                         "\"prtop\"=dword:0000000B\r\n");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Key, false));
    EXPECT_EQ(registry.ReadInteger("PrTop"), 11);  // a repeated name: the later value
    EXPECT_EQ(registry.ReadInteger("PrLeft"), 7);

    registry.WriteInteger("PrZoom", 3);
    EXPECT_EQ(ReadFile(KeyFile()), Head + "\"PrTop\"=dword:0000000b\n"
                                          "\"PrLeft\"=dword:00000007\n"
                                          "\"PrZoom\"=dword:00000003\n");
}

// Binary, expandable and multiple-string values, as an export writes them
// (long ones go on after a backslash): the file stays usable, they read as
// the wrong type and a write keeps them.
TEST_F(RegistryTest, ValuesOfOtherTypesReadAsTheWrongTypeAndAreKept)
{
    WriteFile(KeyFile(), Head + "\"DerPhoto\"=hex:01,00,00,00\r\n"
                                "\"Chemin\"=hex(2):25,00,54,00,\\\r\n"
                                "  45,00,00,00\r\n"
                                "\"Vide\"=hex:\r\n"
                                "\"PrTop\"=dword:00000008\r\n");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Key, false));
    EXPECT_EQ(registry.ReadInteger("PrTop"), 8);
    for (const char* name : {"DerPhoto", "Chemin", "Vide"}) {
        EXPECT_TRUE(registry.ValueExists(name)) << name;
        EXPECT_EQ(RegistryError([&] { registry.ReadInteger(name); }),
                  std::string("Invalid data type for '") + name + "'");
        EXPECT_EQ(RegistryError([&] { registry.ReadString(name); }),
                  std::string("Invalid data type for '") + name + "'");
    }
    registry.WriteInteger("PrZoom", 3);
    EXPECT_EQ(ReadFile(KeyFile()), Head + "\"DerPhoto\"=hex:01,00,00,00\n"
                                          "\"Chemin\"=hex(2):25,00,54,00,45,00,00,00\n"
                                          "\"Vide\"=hex:\n"
                                          "\"PrTop\"=dword:00000008\n"
                                          "\"PrZoom\"=dword:00000003\n");
    registry.WriteInteger("DerPhoto", 2);
    EXPECT_EQ(registry.ReadInteger("DerPhoto"), 2);
}

TEST_F(RegistryTest, FileItCannotUnderstandIsNeverOpenedNorChanged)
{
    const std::string cases[] = {
        "",
        "garbage\n",
        "Windows Registry Editor Version 5.00\n",
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Autre]\n",
        Head + "[HKEY_CURRENT_USER\\Software\\VELORIN\\Album\\Sous]\n",
        Head + "\"PrTop\"=dword:0000000g\n",
        Head + "\"PrTop\"=dword:123456789\n",
        Head + "\"PrTop\"=dword:\n",
        Head + "\"PrTop\"=hex:1,02\n",
        Head + "\"PrTop\"=hex:01,zz\n",
        Head + "\"PrTop\"=hex(x):01\n",
        Head + "\"PrTop\"=hex:01,\\\n",
        Head + "@=\"par d\xC3\xA9\x66\x61ut\"\n",
        Head + "\"S\"=\"ouvert\n",
        Head + "\"S\"=\"a\\tb\"\n",
        Head + "\"S\"=\"a\" reste\n",
        Head + "\"S\"=\"\xE9t\xE9\"\n",  // Windows-1252, not UTF-8
        Head + "\"S\"=\"" + std::string(1 << 20, 'x') + "\"\n",
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(content.substr(0, 120));
        WriteFile(KeyFile(), content);
        TRegistry registry;
        EXPECT_FALSE(registry.OpenKey(Key, true));
        EXPECT_EQ(ReadFile(KeyFile()), content);
    }

    QFile::remove(QString::fromStdString(KeyFile()));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(KeyFile())));
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey(Key, true));
    EXPECT_TRUE(QDir(QString::fromStdString(KeyFile())).exists());
}

TEST_F(RegistryTest, FileSpoiledWhileOpenIsNotOverwritten)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Key, true));
    registry.WriteInteger("PrTop", 8);
    const std::string spoiled = Head + "\"PrTop\"=dword:huit\n";
    WriteFile(KeyFile(), spoiled);

    EXPECT_FALSE(registry.ValueExists("PrTop"));
    EXPECT_EQ(RegistryError([&] { registry.ReadInteger("PrTop"); }), "Failed to get data for 'PrTop'");
    EXPECT_EQ(RegistryError([&] { registry.WriteInteger("PrLeft", 1); }), "Failed to set data for 'PrLeft'");
    EXPECT_EQ(ReadFile(KeyFile()), spoiled);
}

TEST_F(RegistryTest, WriteCutShortLeavesTheOldFileWhole)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Key, true));
    registry.WriteInteger("PrTop", 8);
    const std::string before = ReadFile(KeyFile());

    // Files may grow no larger than the old one: the new one cannot be
    // written in full, as on a full disk.
    std::string error;
    {
        const ScopedFileSizeLimit full(before.size());
        error = RegistryError([&] { registry.WriteString("SaveDir", "/home/moi/Images/2004"); });
    }
    EXPECT_EQ(error, "write: Failed to set data for 'SaveDir'");
    EXPECT_EQ(ReadFile(KeyFile()), before);
    EXPECT_EQ(FilesOfKeyFolder(), QStringList{"Album.reg"});
}

TEST_F(RegistryTest, ReadOnlyFolderRefusesTheWrite)
{
    AsUnprivilegedUser({Config.Path()}, [&] {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Key, true));
        registry.WriteInteger("PrTop", 8);
        const std::string before = ReadFile(KeyFile());

        const QString folder = QString::fromStdString(Config / "VELORIN");
        const auto permissions = QFile::permissions(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        const std::string error = RegistryError([&] { registry.WriteInteger("PrLeft", 5); });
        QFile::setPermissions(folder, permissions);

        EXPECT_EQ(error, "write: Failed to set data for 'PrLeft'");
        EXPECT_EQ(ReadFile(KeyFile()), before);
        EXPECT_EQ(FilesOfKeyFolder(), QStringList{"Album.reg"});
    });
}

TEST_F(RegistryTest, KeyThatCannotBeCreatedOpensEmptyAndRefusesWrites)
{
    // A configuration folder below a plain file can never be created.
    WriteFile(Config / "plain", "");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Config / "plain/config"));
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey(Key, false));
    ASSERT_TRUE(registry.OpenKey(Key, true));
    EXPECT_FALSE(registry.ValueExists("PrZoom"));
    EXPECT_EQ(RegistryError([&] { registry.WriteInteger("PrZoom", 3); }), "write: Failed to set data for 'PrZoom'");
}

TEST_F(RegistryTest, NeverWritesAFileTooLargeToBeReadAgain)
{
    // Just under the size a settings file may have.
    WriteFile(KeyFile(), Head + "\"Gros\"=\"" + std::string((1 << 20) - Head.size() - 40, 'x') + "\"\n");
    const std::string before = ReadFile(KeyFile());
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Key, false));
    EXPECT_EQ(RegistryError([&] { registry.WriteString("SaveDir", "/home/moi/Images/2004"); }),
              "write: Failed to set data for 'SaveDir'");
    EXPECT_EQ(ReadFile(KeyFile()), before);
    registry.WriteInteger("N", 1);  // what fits is written
    TRegistry again;
    EXPECT_TRUE(again.OpenKey(Key, false));
    EXPECT_EQ(again.ReadInteger("N"), 1);
}

TEST_F(RegistryTest, PipeInTheFilesPlaceIsAFileThatCannotBeUsed)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Config / "VELORIN")));
    ASSERT_EQ(::mkfifo(KeyFile().c_str(), 0644), 0);
    // In a child, so that a wait for a writer ends by the time limit.
    ChildProcess child([&] {
        TRegistry registry;
        ::_exit(registry.OpenKey(Key, true) ? 1 : 0);
    });
    EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0);
    struct stat st;
    ASSERT_EQ(::lstat(KeyFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(RegistryTest, KilledWritesLeaveAUsableFileAndNothingAfterTheNextWrite)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries only");
        AllowUnnamedTemporaries(unnamed);
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Key, true));
        WriteFile(TemporaryBeside(TNativePath(KeyFile()), 1).Str(), "left by an earlier kill");
        registry.WriteString("SaveDir", std::string(100 << 10, 'd'));  // long enough to be cut
        int round = 0;
        KillWhileRunning(
            100, std::chrono::microseconds(3000), [&] { registry.WriteInteger("PrTop", ++round); },
            [&] {
                TRegistry reader;
                ASSERT_TRUE(reader.OpenKey(Key, false));
                EXPECT_EQ(reader.ReadString("SaveDir").size(), 100u << 10);
            });
        registry.WriteInteger("PrTop", 0);
        EXPECT_EQ(FilesOfKeyFolder(), QStringList{"Album.reg"});
    }
    AllowUnnamedTemporaries(true);
}

// An update's writes reach the file together at its commit, in one
// replacement; dropped, they never reach it; cut short, the old file stays.
TEST_F(RegistryTest, AnUpdateReplacesTheFileOnceWithAllItsWrites)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Key, true));
    registry.WriteInteger("PrTop", 8);
    const std::string before = ReadFile(KeyFile());
    struct stat old {};
    ASSERT_EQ(::stat(KeyFile().c_str(), &old), 0);
    {
        TRegistryUpdate update(registry);
        registry.WriteInteger("PrTop", 9);
        registry.WriteBool("Info", true);
        EXPECT_EQ(registry.ReadInteger("PrTop"), 9);  // reads see the update
        struct stat now {};
        ASSERT_EQ(::stat(KeyFile().c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, old.st_ino);
        EXPECT_EQ(ReadFile(KeyFile()), before);
        update.Commit();
    }
    EXPECT_EQ(ReadFile(KeyFile()), Head + "\"PrTop\"=dword:00000009\n\"Info\"=dword:00000001\n");

    const std::string committed = ReadFile(KeyFile());
    {
        TRegistryUpdate dropped(registry);
        registry.WriteInteger("PrTop", 10);
    }
    EXPECT_EQ(ReadFile(KeyFile()), committed);
    EXPECT_EQ(registry.ReadInteger("PrTop"), 9);

    std::string error;
    {
        TRegistryUpdate update(registry);
        registry.WriteString("SaveDir", "/home/moi/Images/2004");
        const ScopedFileSizeLimit full(committed.size());
        error = RegistryError([&] { update.Commit(); });
    }
    EXPECT_EQ(error, "write: Failed to set data for 'SaveDir'");
    EXPECT_EQ(ReadFile(KeyFile()), committed);
    EXPECT_EQ(FilesOfKeyFolder(), QStringList{"Album.reg"});
}

// The key's unnamed value is a value like any other, in an update too.
TEST_F(RegistryTest, AnUpdateKeepsAWriteOfTheUnnamedValue)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(Key, true));
    {
        TRegistryUpdate update(registry);
        registry.WriteString("", "album");
        update.Commit();
    }
    TRegistry reader;
    ASSERT_TRUE(reader.OpenKey(Key, false));
    EXPECT_EQ(reader.ReadString(""), "album");
}

TEST_F(RegistryTest, SecondCopysWritesAreNotLost)
{
    TRegistry first;
    TRegistry second;
    ASSERT_TRUE(first.OpenKey(Key, true));
    ASSERT_TRUE(second.OpenKey(Key, false));

    first.WriteInteger("PrTop", 1);
    second.WriteInteger("PrLeft", 2);
    first.WriteInteger("PrTop", 3);

    EXPECT_EQ(second.ReadInteger("PrTop"), 3);
    EXPECT_EQ(first.ReadInteger("PrLeft"), 2);
    EXPECT_EQ(ReadFile(KeyFile()), Head + "\"PrTop\"=dword:00000003\n\"PrLeft\"=dword:00000002\n");
}

}  // namespace
