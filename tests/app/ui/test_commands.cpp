// The commands on the shown photo, on real windows: save a copy with its
// comment, hand it to the mail program, open the program's folder, print
// it, copy it to the clipboard.

#include "FileSizeLimit.h"
#include "FixtureAlbum.h"
#include "ScriptedClipboard.h"
#include "ScriptedPrinter.h"
#include "StartUpFixture.h"

#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "imaging/IJpeg.h"
#include "imaging/U_resample.h"
#include "platform/Files.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Image.h"
#include "platform/ui/QtPrinter.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <optional>
#include <sys/stat.h>

namespace {

const QString Waiting =
    QString::fromUtf8("Envoi de l'image par e-mail avec Microsoft Outlook\rCliquez lorsque l'opération est terminée");
const QString NotFound = QString::fromUtf8("Microsoft Outlook n'a pas été trouvé");
const QString RegistryError = QString::fromUtf8("Erreur d'écriture dans la base de registre de windows");
const std::string Comment = "Vacances\r\nA la plage \xE9t\xE9";

class Commands : public StartUpFixture {
protected:
    void SetUp() override
    {
        StartUpFixture::SetUp();
        SetBeep([this] { ++Beeps; });
    }

    void TearDown() override
    {
        SetBeep(nullptr);
        StartUpFixture::TearDown();
    }

    // An album whose last photo, shown at start, is 2004/05/012.
    void StartOnPhoto(int width = 64, int height = 48, std::uint32_t rgb = 0x3060C0, bool comment = true)
    {
        FixtureAlbum album(Album.Path());
        album.AddPhoto("2004/05/012", width, height, rgb);
        if (comment)
            album.AddComment("2004/05/012", Comment);
        ASSERT_TRUE(Start());
    }

    std::string Source(const char* ext) const { return Album / ("2004/05/012" + std::string(ext)); }

    // The kinds of the boxes and dialogs shown, in order.
    QStringList Asked() const
    {
        QStringList kinds;
        for (const ScriptedDialogs::Asked& a : Dialogs.Log)
            kinds << a.Kind;
        return kinds;
    }

    QStringList Messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Asked& a : Dialogs.Log)
            if (a.Kind == "message")
                texts << a.Text;
        return texts;
    }

    static TGraphic* Shown() { return F_princ->I_Photo->Picture().Graphic(); }

    int Beeps = 0;
};

// Names in a folder, sorted.
QStringList Entries(const std::string& folder)
{
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// --- Save a copy ------------------------------------------------------------

TEST_F(Commands, SaveDialogAsDesignedAndCancelWritesNothing)
{
    StartOnPhoto();
    const QString root = QDir::currentPath();
    F_princ->Enregistrersous->trigger();
    ASSERT_EQ(Asked(), QStringList{"save"});
    const TFileDialogRequest& dialog = Dialogs.Log[0].Request;
    EXPECT_EQ(dialog.Title, "Copie de la Photo");
    EXPECT_EQ(dialog.FileName, "2004 05 012");
    EXPECT_EQ(dialog.DefaultExt, "jpg");
    EXPECT_EQ(dialog.Filter, "Image JPEG (*.jpg)|*.jpg|Tous le fichiers (*.*)|*.*");
    EXPECT_EQ(dialog.InitialDir, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    EXPECT_TRUE(dialog.OverwritePrompt);
    EXPECT_TRUE(dialog.NoReadOnlyReturn);
    EXPECT_EQ(QDir::currentPath(), root);
    EXPECT_EQ(Entries(Album.Path() + "/2004/05"), (QStringList{"012.jpg", "012.txt"}));
}

struct SaveCase {
    const char* typed;        // the name typed in the target folder (UTF-8)
    bool comment;             // the photo has a comment
    bool photoGone;           // its file vanished since it was shown
    bool readOnlyComment;     // the comment's target exists, read-only
    QStringList photoCopies;  // files of the target folder that hold the photo
    QStringList commentCopies;
    // A copy that fails says so: the file it names in the target folder
    // and the cause; nothing when it works.
    const char* named = nullptr;
    const char* cause = nullptr;
    std::size_t sizeLimit = 0;  // files may not grow past it, as on a full disk
};

void PrintTo(const SaveCase& c, std::ostream* out)
{
    *out << c.typed;
}

class SaveCopy : public Commands, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveCopy, CopiesThePhotoAndItsCommentOrSaysWhyNot)
{
    const SaveCase& c = GetParam();
    StartOnPhoto(64, 48, 0x3060C0, c.comment);
    const std::string photo = ReadFile(Source(".jpg"));
    TempDir target;
    if (c.photoGone) {
        ASSERT_EQ(::unlink(Source(".jpg").c_str()), 0);
    }
    if (c.readOnlyComment) {
        WriteFile(target / "vacances.txt", "old");
        ASSERT_EQ(::chmod((target / "vacances.txt").c_str(), 0444), 0);
    }
    Dialogs.TextAnswers.push_back({true, QString::fromStdString(target / c.typed), {}});

    {
        std::optional<ScopedFileSizeLimit> full;
        if (c.sizeLimit > 0)
            full.emplace(c.sizeLimit);
        F_princ->EnregistrersousClick();
    }

    if (c.cause) {
        EXPECT_EQ(Asked(), (QStringList{"save", "message"}));
        EXPECT_EQ(Messages(),
                  QStringList{QString::fromUtf8("La copie de la photo n'a pas pu être enregistrée sous « ") +
                              QString::fromStdString(target / c.named) + QString::fromUtf8(" » : ") +
                              QString::fromUtf8(c.cause) + "."});
    } else {
        EXPECT_EQ(Asked(), QStringList{"save"});
    }
    QStringList written = c.photoCopies + c.commentCopies;
    if (c.readOnlyComment)
        written << "vacances.txt";
    written.sort();
    EXPECT_EQ(Entries(target.Path()), written);
    for (const QString& name : c.photoCopies)
        EXPECT_EQ(ReadFile(target / name.toStdString()), photo) << name.toStdString();
    for (const QString& name : c.commentCopies)
        EXPECT_EQ(ReadFile(target / name.toStdString()), Comment) << name.toStdString();
    if (c.readOnlyComment) {
        EXPECT_EQ(ReadFile(target / "vacances.txt"), "old");
    }
    // The album keeps what it had.
    QStringList album;
    if (!c.photoGone)
        album << "012.jpg";
    if (c.comment)
        album << "012.txt";
    EXPECT_EQ(Entries(Album.Path() + "/2004/05"), album);
}

const char* const Unspellable = "son nom contient un caractère que Pellimar ne sait pas écrire";

INSTANTIATE_TEST_SUITE_P(
    Commands, SaveCopy,
    ::testing::Values(
        SaveCase{"vacances", true, false, false, {"vacances.jpg"}, {"vacances.txt"}},
        SaveCase{"vacances", false, false, false, {"vacances.jpg"}, {}},
        // Another extension is replaced for the comment.
        SaveCase{"photo.png", true, false, false, {"photo.png"}, {"photo.txt"}},
        // A ".txt" name keeps the photo: the comment does not replace it.
        SaveCase{"copie.txt", true, false, false, {"copie.txt"}, {}},
        // Spaces, quotes, a command substitution and accents are only a name.
        SaveCase{"l'\xC3\xA9t\xC3\xA9 \"$(touch x)\" & co",
                 true,
                 false,
                 false,
                 {QString::fromUtf8("l'été \"$(touch x)\" & co.jpg")},
                 {QString::fromUtf8("l'été \"$(touch x)\" & co.txt")}},
        // Names the album's paths cannot spell are not written elsewhere.
        SaveCase{"\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE",
                 true,
                 false,
                 false,
                 {},
                 {},
                 "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.jpg",
                 Unspellable},
        SaveCase{"\xC5\x81\xC3\xB3\x64\xC5\xBA",
                 true,
                 false,
                 false,
                 {},
                 {},
                 "\xC5\x81\xC3\xB3\x64\xC5\xBA.jpg",
                 Unspellable},
        SaveCase{"a\\b", true, false, false, {}, {}, "a\\b.jpg", Unspellable},
        // A read-only comment at the target stays as it was, and the photo
        // is not left there without it.
        SaveCase{"vacances", true, false, true, {}, {}, "vacances.txt", "permission refusée"},
        // The photo's file vanished: nothing is copied.
        SaveCase{"vacances", true, true, false, {}, {}, "vacances.jpg", "la photo n'existe plus dans l'album"},
        // A disk too full for the photo.
        SaveCase{"vacances", true, false, false, {}, {}, "vacances.jpg", "le fichier dépasse la taille permise", 64}));

TEST_F(Commands, CopyOntoItsOwnSourceLeavesItWhole)
{
    StartOnPhoto();
    const std::string photo = ReadFile(Source(".jpg"));
    Dialogs.TextAnswers.push_back({true, QString::fromStdString(Source(".jpg")), {}});
    Dialogs.Answers.push_back(mrYes);  // replace it
    F_princ->EnregistrersousClick();
    EXPECT_EQ(Asked(), (QStringList{"save", "confirm"}));
    EXPECT_EQ(ReadFile(Source(".jpg")), photo);
    EXPECT_EQ(ReadFile(Source(".txt")), Comment);
    EXPECT_EQ(Entries(Album.Path() + "/2004/05"), (QStringList{"012.jpg", "012.txt"}));
}

TEST_F(Commands, EachFolderChangeWritesSaveDirAndTheNextDialogStartsThere)
{
    StartOnPhoto();
    TempDir a, b, c;
    Dialogs.OnAsked = [&](const ScriptedDialogs::Asked& asked) {
        if (asked.Kind == "save" && Dialogs.Log.size() == 1)
            for (const TempDir* folder : {&a, &b, &c})
                asked.Request.OnFolderChange(QString::fromStdString(folder->Path()));
    };
    const QString root = QDir::currentPath();
    F_princ->EnregistrersousClick();
    EXPECT_EQ(FromAnsi(Settings().ReadString("SaveDir")), QString::fromStdString(c.Path()));
    F_princ->EnregistrersousClick();
    ASSERT_EQ(Asked(), (QStringList{"save", "save"}));
    EXPECT_EQ(Dialogs.Log[1].Request.InitialDir, QString::fromStdString(c.Path()));
    EXPECT_EQ(QDir::currentPath(), root);
}

TEST_F(Commands, SaveDirThatCannotBeWrittenIsReported)
{
    StartOnPhoto();
    // A folder where the settings file should be: no write can replace it.
    ASSERT_EQ(::unlink(SettingsFile().c_str()), 0);
    ASSERT_EQ(::mkdir(SettingsFile().c_str(), 0755), 0);
    Dialogs.OnAsked = [&](const ScriptedDialogs::Asked& asked) {
        if (asked.Kind == "save")
            asked.Request.OnFolderChange(QString::fromStdString(Config.Path()));
    };
    F_princ->EnregistrersousClick();
    EXPECT_EQ(Asked(), (QStringList{"save", "message"}));
    EXPECT_EQ(Messages(), QStringList{RegistryError});
}

// --- E-mail -----------------------------------------------------------------

// What the mail program found when it was handed the attachment.
struct Handed {
    QString path;
    std::string bytes;
    mode_t folderMode = 0;
    bool presentWhileBoxShown = false;
};

class Mail : public Commands {
protected:
    void Expect()
    {
        Shell.OnMail = [this](const QString& fileName) {
            handed.path = fileName;
            handed.bytes = ReadFile(fileName.toStdString());
            struct stat st {};
            ::stat(QFileInfo(fileName).path().toLocal8Bit().constData(), &st);
            handed.folderMode = st.st_mode & 07777;
        };
        Dialogs.OnAsked = [this](const ScriptedDialogs::Asked&) {
            handed.presentWhileBoxShown = QFileInfo::exists(handed.path);
        };
    }

    // Nothing of the hand-over is left.
    void ExpectGone() const
    {
        EXPECT_FALSE(QFileInfo::exists(handed.path));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(handed.path).path()));
    }

    Handed handed;
};

TEST_F(Mail, HandsAPrivateCopyToTheMailProgramThenRemovesIt)
{
    StartOnPhoto();
    Expect();
    F_princ->EmailOutlook1->trigger();
    ASSERT_EQ(Shell.Mailed.size(), 1);
    const QFileInfo copy(handed.path);
    EXPECT_EQ(copy.fileName(), "2004_05_012.jpg");
    EXPECT_EQ(copy.dir().dirName().left(9), "pellimar-");
    const QString systemTemp = QDir(QDir::tempPath()).canonicalPath();
    EXPECT_EQ(QFileInfo(copy.path()).dir().canonicalPath(), systemTemp);
    EXPECT_EQ(handed.folderMode, 0700u);
    EXPECT_EQ(handed.bytes, ReadFile(Source(".jpg")));
    EXPECT_EQ(Messages(), QStringList{Waiting});
    EXPECT_TRUE(handed.presentWhileBoxShown);
    ExpectGone();
    EXPECT_EQ(Entries(Album.Path() + "/2004/05"), (QStringList{"012.jpg", "012.txt"}));
}

TEST_F(Mail, EachResultHasItsMessage)
{
    StartOnPhoto();
    Expect();
    const std::pair<int, QString> cases[] = {
        {seStarted, Waiting},
        {42, Waiting},
        {seNoMailProgram, NotFound},
        {seAttachmentMissing, QString::fromUtf8("L'erreur 3 est survenue lors de l'appel à Microsoft Outlook")},
        {seMailFailed, QString::fromUtf8("L'erreur 31 est survenue lors de l'appel à Microsoft Outlook")},
        {0, QString::fromUtf8("L'erreur 0 est survenue lors de l'appel à Microsoft Outlook")},
    };
    for (const auto& [result, message] : cases) {
        Dialogs.Log.clear();
        Shell.MailResult = result;
        F_princ->EmailOutlook1Click();
        EXPECT_EQ(Messages(), QStringList{message}) << result;
        ExpectGone();
    }
}

TEST_F(Mail, APhotoNameWithSpacesAndQuotesIsOneName)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/0 1\"2'$(x)");
    ASSERT_TRUE(Start());
    Expect();
    F_princ->EmailOutlook1Click();
    EXPECT_EQ(QFileInfo(handed.path).fileName(), "2004_05_0 1\"2'$(x).jpg");
    EXPECT_EQ(handed.bytes, ReadFile(Album / "2004/05/0 1\"2'$(x).jpg"));
    ExpectGone();
}

TEST_F(Mail, AVanishedPhotoIsStillHandedOverWithoutACopy)
{
    StartOnPhoto();
    Expect();
    ASSERT_EQ(::unlink(Source(".jpg").c_str()), 0);
    Shell.MailResult = seAttachmentMissing;  // what xdg-email says of a missing file
    F_princ->EmailOutlook1Click();
    ASSERT_EQ(Shell.Mailed.size(), 1);
    EXPECT_EQ(QFileInfo(handed.path).fileName(), "2004_05_012.jpg");
    EXPECT_TRUE(handed.bytes.empty());
    EXPECT_EQ(Messages().size(), 1);
    ExpectGone();
}

// --- The program's folder ---------------------------------------------------

TEST_F(Commands, OpensTheProgramsFolderNotTheAlbum)
{
    StartOnPhoto();
    F_princ->MenuItemExploreurWindows->trigger();
    EXPECT_EQ(Shell.Opened, QStringList{QCoreApplication::applicationDirPath()});
    EXPECT_NE(QCoreApplication::applicationDirPath(), QDir::currentPath());
    EXPECT_TRUE(Dialogs.Log.empty());
    // No opener, or one that could not open it, is said.
    Shell.Result = false;
    F_princ->MenuItemExploreurWindows->trigger();
    EXPECT_EQ(Messages(), QStringList{QString::fromUtf8("Le dossier « %1 » n'a pas pu être ouvert : le programme "
                                                        "xdg-open (paquet xdg-utils) manque ou n'a pas pu l'ouvrir.")
                                          .arg(QCoreApplication::applicationDirPath())});
}

// --- Print ------------------------------------------------------------------

TEST_F(Commands, PrintingWithNothingShownDoesNothingAtAll)
{
    FixtureAlbum(Album.Path()).AddFolder("2004/05");
    ASSERT_TRUE(Start());
    ASSERT_EQ(Shown(), nullptr);
    ScriptedPrinter printer;
    Dialogs.PrintAnswers.push_back(true);
    F_princ->Imprimer1->trigger();
    EXPECT_TRUE(printer.Log.isEmpty());
    EXPECT_TRUE(Dialogs.Log.empty());
    EXPECT_EQ(Beeps, 0);
}

TEST_F(Commands, CancelledPrintSetsTheOrientationOnlyAndDoesNotBeep)
{
    StartOnPhoto(300, 200);
    ScriptedPrinter printer;
    F_princ->Imprimer1Click();
    EXPECT_EQ(printer.Log, QStringList{"landscape"});
    EXPECT_EQ(Asked(), QStringList{"print"});
    EXPECT_TRUE(Dialogs.PrintOptions.PrintToFile);
    EXPECT_TRUE(Dialogs.PrintOptions.DisablePrintToFile);
    EXPECT_TRUE(Dialogs.PrintOptions.Warning);
    EXPECT_EQ(Beeps, 0);
}

// The print dialog runs its own event loop: the window may be resized
// meanwhile, and the view then shows a new picture object.
TEST_F(Commands, PrintsThePhotoWhenTheViewChangesDuringTheDialog)
{
    StartOnPhoto(300, 200);
    const TGraphic* before = Shown();
    Dialogs.OnAsked = [](const ScriptedDialogs::Asked&) {
        SetFormSize(F_princ, FormWidth(F_princ) + 50, FormHeight(F_princ) + 40);
        QCoreApplication::processEvents();
    };
    ScriptedPrinter printer;
    printer.PortraitPage = {480, 660};
    Dialogs.PrintAnswers.push_back(true);
    F_princ->Imprimer1Click();
    ASSERT_NE(Shown(), before) << "the resize must replace the shown picture";
    EXPECT_EQ(printer.Log, (QStringList{"landscape", "begin", "draw 660 x 440 at 0, 0", "end"}));
    EXPECT_EQ(Beeps, 1);
}

struct FailureCase {
    const char* failAt;
    QSize page;
    QStringList log;
};

TEST_F(Commands, AFailedPrintClosesTheJobSilentlyAndBeeps)
{
    StartOnPhoto(300, 200);
    const FailureCase cases[] = {
        {"begin", {480, 660}, {"landscape", "begin"}},
        {"draw", {480, 660}, {"landscape", "begin", "draw 660 x 440 at 0, 0", "abort"}},
        {"end", {480, 660}, {"landscape", "begin", "draw 660 x 440 at 0, 0", "end", "abort"}},
        // A page too small for one pixel of the picture: no job begins,
        // since the print system would send its blank page.
        {"", {1, 1}, {"landscape"}},
    };
    for (const FailureCase& c : cases) {
        ScriptedPrinter printer;
        printer.FailAt = c.failAt;
        printer.PortraitPage = c.page;
        Dialogs.Log.clear();
        Dialogs.PrintAnswers.push_back(true);
        Beeps = 0;
        F_princ->Imprimer1Click();
        EXPECT_EQ(printer.Log, c.log) << c.failAt;
        EXPECT_FALSE(printer.Printing());
        EXPECT_EQ(Asked(), QStringList{"print"}) << "no message";
        EXPECT_EQ(Beeps, 1);
    }
}

// The view keeps the size of the photo before a file that is no JPEG; its
// picture then fails to decode. Printing says so, and asks nothing.
TEST_F(Commands, APhotoThatCannotBeDecodedIsReportedAndNeverPrinted)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/011", 300, 200, 0x3060C0);
    WriteFile(Album / "2004/05/012.jpg", "Ceci n'est pas une photo");
    ASSERT_TRUE(Start());
    F_info->B_precClick();
    F_info->B_suivClick();
    QCoreApplication::processEvents();
    ASSERT_NE(Shown(), nullptr);
    ScriptedPrinter printer;
    Dialogs.Log.clear();
    Dialogs.PrintAnswers.push_back(true);
    F_princ->Imprimer1->trigger();
    EXPECT_TRUE(printer.Log.isEmpty()) << printer.Log.join(", ").toStdString();
    ASSERT_EQ(Asked(), QStringList{"error"});
    EXPECT_TRUE(Dialogs.Log[0].Text.startsWith("Error reading JPEG from file")) << Dialogs.Log[0].Text.toStdString();
    EXPECT_EQ(Beeps, 0);
}

// What a PDF file says of its first page and its images.
struct PdfFacts {
    QSizeF mediaBox;  // points
    QList<QSize> images;
    QString title;
};

PdfFacts ReadPdf(const std::string& fileName)
{
    const QString text = QString::fromLatin1(QByteArray::fromStdString(ReadFile(fileName)));
    PdfFacts facts;
    const auto box = QRegularExpression(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])").match(text);
    if (box.hasMatch())
        facts.mediaBox = {box.captured(1).toDouble(), box.captured(2).toDouble()};
    auto images = QRegularExpression(R"(/Subtype\s*/Image\s*/Width\s+(\d+)\s*/Height\s+(\d+))").globalMatch(text);
    while (images.hasNext()) {
        const auto image = images.next();
        facts.images << QSize(image.captured(1).toInt(), image.captured(2).toInt());
    }
    // Text strings are UTF-16 after a byte order mark.
    const QString title = QRegularExpression(R"(/Title\s*\(([^)]*)\))").match(text).captured(1);
    QString decoded;
    for (qsizetype i = 2; title.startsWith(QStringLiteral("\xFE\xFF")) && i + 1 < title.size(); i += 2)
        decoded += QChar(char16_t(title[i].unicode() << 8 | title[i + 1].unicode()));
    facts.title = decoded;
    return facts;
}

struct PdfCase {
    int photoWidth, photoHeight;
    QSizeF mediaBox;
    QSize printed;
};

void PrintTo(const PdfCase& c, std::ostream* out)
{
    *out << c.photoWidth << " x " << c.photoHeight;
}

class PrintToPdf : public Commands, public ::testing::WithParamInterface<PdfCase> {};

// Qt's printer writing a PDF file: an 8 x 11 inch page without margins at
// 600 dpi measures 4800 x 6600 printer pixels in portrait.
TEST_P(PrintToPdf, FillsThePrintableAreaAtThePrintersResolution)
{
    const PdfCase& c = GetParam();
    StartOnPhoto(c.photoWidth, c.photoHeight);
    TQtPrinter printer;
    SetPrinter(&printer);
    TempDir out;
    QPrinter& device = printer.Device();
    device.setOutputFileName(QString::fromStdString(out / "photo.pdf"));
    device.setResolution(600);
    device.setPageSize(QPageSize(QSizeF(8, 11), QPageSize::Inch, QString(), QPageSize::ExactMatch));
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    Dialogs.PrintAnswers.push_back(true);

    F_princ->Imprimer1Click();
    SetPrinter(nullptr);

    const PdfFacts pdf = ReadPdf(out / "photo.pdf");
    EXPECT_EQ(pdf.mediaBox, c.mediaBox);
    EXPECT_EQ(pdf.images, QList<QSize>{c.printed});
    EXPECT_EQ(pdf.title, "Velorin - Pellimar");
    EXPECT_EQ(Asked(), QStringList{"print"});
    EXPECT_EQ(Beeps, 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, PrintToPdf,
                         ::testing::Values(PdfCase{3000, 2000, {792, 576}, {6600, 4400}},
                                           PdfCase{2000, 3000, {576, 792}, {4400, 6600}}));

// --- Copy -------------------------------------------------------------------

// The pixels of an image as 24-bit RGB, for comparison.
QImage Rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB888);
}

class CopyPicture : public Commands, public ::testing::WithParamInterface<bool> {};

TEST_P(CopyPicture, TheClipboardHoldsTheViewsPicture)
{
    const bool highQuality = GetParam();
    // Larger than the window: the view shows it reduced.
    StartOnPhoto(1600, 1200, 0x3060C0);
    if (highQuality)
        F_princ->HauteQualite->trigger();
    F_princ->Copier1->trigger();

    // The photo decoded at its own size, or resampled to the view's size.
    TIJpeg photo;
    photo.LoadFromFile(ToAnsi(QString::fromStdString(Source(".jpg"))));
    TBitmap decoded;
    decoded.SetSizeForWriting(photo.GetWidth(), photo.GetHeight());
    decoded.Canvas().Draw(0, 0, photo);
    QImage expected = decoded.Image();
    if (highQuality) {
        TBitmap resampled;
        resampled.SetSizeForWriting(F_princ->I_Photo->width(), F_princ->I_Photo->height());
        Resample(decoded, resampled);
        expected = resampled.Image();
        EXPECT_LT(expected.width(), decoded.GetWidth());
    }
    EXPECT_NE(expected.size(), QSize(0, 0));
    EXPECT_EQ(Rgb(QGuiApplication::clipboard()->image()), Rgb(expected));
}

INSTANTIATE_TEST_SUITE_P(Commands, CopyPicture, ::testing::Bool());

TEST_F(Commands, ACopyRightAfterAStepHoldsTheNewPhotoDecoded)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/011", 64, 48, 0xFF0000);
    album.AddPhoto("2004/05/012", 64, 48, 0x00FF00);
    ASSERT_TRUE(Start());
    QCoreApplication::processEvents();
    ScriptedClipboard clipboard;
    F_info->B_precClick();
    // No paint has run since the step.
    F_princ->Copier1Click();
    ASSERT_EQ(clipboard.Writes, 1);
    const QColor pixel = clipboard.Image.pixelColor(32, 24);
    EXPECT_GT(pixel.red(), 200);
    EXPECT_LT(pixel.green(), 60);
}

TEST_F(Commands, CopyWithNothingShownLeavesTheClipboard)
{
    FixtureAlbum(Album.Path()).AddFolder("2004/05");
    ASSERT_TRUE(Start());
    ScriptedClipboard clipboard;
    F_princ->Copier1->trigger();
    EXPECT_EQ(clipboard.Writes, 0);
}

}  // namespace
