// The main window's commands on the shown photo: save a copy with its
// comment, hand it to the mail program, open the program's folder, print
// it, copy it to the clipboard.

#include "app/ui/U_princ.h"

#include "album/Album.h"
#include "app/PrintLayout.h"
#include "app/ui/U_info.h"
#include "imaging/IJpeg.h"
#include "imaging/U_resample.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/FileErrors.h"
#include "platform/Files.h"
#include "platform/Printer.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/TempFolder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"

#include <QComboBox>
#include <QStandardPaths>
#include <cerrno>

namespace {

// The photo under the album root, the current directory.
TPhotoPath InAlbum(TPhotoPath photo)
{
    photo.Root = GetCurrentDir();
    return photo;
}

// The save-copy dialog as designed. Its design folder is the Windows
// desktop: here the user's.
TFileDialogRequest BD_SauvePhoto()
{
    TFileDialogRequest dialog;
    dialog.Title = QStringLiteral("Copie de la Photo");
    dialog.DefaultExt = QStringLiteral("jpg");
    dialog.Filter = QStringLiteral("Image JPEG (*.jpg)|*.jpg|Tous le fichiers (*.*)|*.*");
    dialog.InitialDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    dialog.OverwritePrompt = true;
    dialog.NoReadOnlyReturn = true;
    return dialog;
}

// The print dialog as designed: print to file shown but disabled, and a
// warning when no printer is installed.
constexpr TPrintDialogOptions BD_imprime{true, true, true};

// The chosen file as the album's paths spell it, or nothing when they
// cannot: a '\' would be read as a folder delimiter, and a character
// outside the code page would name another file.
AnsiString ChosenFile(const QString& fileName)
{
    AnsiString name = ToAnsi(fileName);
    if (fileName.contains(QChar('\\')) || FromAnsi(name) != fileName)
        return {};
    return name;
}

void CopyNotSaved(const QString& fileName, const QString& cause)
{
    Dialogs().ShowMessage(
        QString::fromUtf8("La copie de la photo n'a pas pu être enregistrée sous « %1 » : %2.").arg(fileName, cause));
}

// A bitmap of the picture's size with the picture drawn on it.
std::unique_ptr<TBitmap> Drawn(TGraphic& picture)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSizeForWriting(picture.GetWidth(), picture.GetHeight());
    bitmap->Canvas().Draw(0, 0, picture);
    return bitmap;
}

}  // namespace

void TF_princ::EnregistrersousClick()
{
    const TPhotoPath photo = F_info->ShownPhoto();
    TFileDialogRequest dialog = BD_SauvePhoto();
    dialog.FileName = FromAnsi(photo.Year + " " + photo.Month + " " + photo.Name);
    // A SaveDir of another type counts as absent.
    if (Registre->ValueExists("SaveDir")) {
        try {
            dialog.InitialDir = FromAnsi(Registre->ReadString("SaveDir"));
        } catch (const ERegistryException&) {
        }
    }
    dialog.OnFolderChange = [this](const QString& folder) { Guard([&] { OnFolderChange(folder); }); };
    if (!Dialogs().SavePicture(dialog))
        return;
    const AnsiString target = ChosenFile(dialog.FileName);
    if (target.empty()) {
        CopyNotSaved(dialog.FileName,
                     QString::fromUtf8("son nom contient un caractère que Pellimar ne sait pas écrire"));
        return;
    }
    const TPhotoPath source = InAlbum(photo);
    if (!FileExists(source.Jpg())) {
        CopyNotSaved(FromAnsi(SystemPath(target)), QString::fromUtf8("la photo n'existe plus dans l'album"));
        return;
    }
    if (!CopyFile(source.Jpg(), target)) {
        CopyNotSaved(FromAnsi(SystemPath(target)), FileErrorCause(errno));
        return;
    }
    // A chosen ".txt" name keeps the photo: the comment never replaces it.
    const AnsiString comment = ChangeFileExt(target, ".txt");
    if (FileExists(source.Txt()) && !SameText(comment, target) && !CopyFile(source.Txt(), comment)) {
        const int error = errno;
        // The photo without its comment would be half a copy.
        DeleteFile(target);
        CopyNotSaved(FromAnsi(SystemPath(comment)), FileErrorCause(error));
    }
}

void TF_princ::OnFolderChange(const QString& folder)
{
    try {
        Registre->WriteString("SaveDir", ToAnsi(folder));
    } catch (const ERegistryException&) {
        Dialogs().ShowMessage(QString::fromUtf8("Erreur d'écriture dans la base de registre de windows"));
    }
}

void TF_princ::EmailOutlook1Click()
{
    const TPhotoPath photo = F_info->ShownPhoto();
    // A folder of our own, never a predictable name in a shared one.
    const TTempFolder folder;
    const AnsiString copy = folder.Path() + "/" + photo.Year + "_" + photo.Month + "_" + photo.Name + ".jpg";
    int result = seAttachmentMissing;
    if (folder.Created()) {
        CopyFile(InAlbum(photo).Jpg(), copy);
        result = Shell().MailWithAttachment(QString::fromStdString(NativePath(copy).Str()));
    }
    ProcessMessages();
    if (result == seNoMailProgram)
        Dialogs().ShowMessage(QString::fromUtf8("Microsoft Outlook n'a pas été trouvé"));
    else if (result <= 32)
        Dialogs().ShowMessage(
            QString::fromUtf8("L'erreur %1 est survenue lors de l'appel à Microsoft Outlook").arg(result));
    else
        Dialogs().ShowMessage(QString::fromUtf8("Envoi de l'image par e-mail avec Microsoft Outlook\r"
                                                "Cliquez lorsque l'opération est terminée"));
    if (folder.Created())
        DeleteFile(copy);
}

void TF_princ::MenuItemExploreurWindowsClick()
{
    OpenOrSay(QStringLiteral("Le dossier"), FromAnsi(ProgramFolder()));
}

void TF_princ::Imprimer1Click()
{
    TGraphic* shown = I_Photo->Picture().Graphic();
    if (!shown || shown->GetWidth() < 1 || shown->GetHeight() < 1)
        return;
    // The pixels are taken before the dialog: it runs the event loop, and a
    // resize meanwhile replaces the view's picture. A photo that cannot be
    // decoded raises its read error here, and nothing is asked or printed.
    std::unique_ptr<TBitmap> work = Drawn(*shown);
    TPrinter& printer = Printer();
    printer.SetOrientation(PrintsInPortrait(work->GetWidth(), work->GetHeight()) ? poPortrait : poLandscape);
    if (!Dialogs().PrintDialog(printer, BD_imprime))
        return;
    // A job, once begun, sends its page whatever follows (the print
    // system ignores an abort): it begins only with the page in hand.
    try {
        printer.SetTitle(QStringLiteral("Velorin - Pellimar"));
        const TViewSize size =
            PrintedSize(printer.PageWidth(), printer.PageHeight(), work->GetWidth(), work->GetHeight());
        auto target = std::make_unique<TBitmap>();
        target->SetSizeForWriting(size.Width, size.Height);
        ProcessMessages();
        Resample(*work, *target);
        work.reset();
        printer.BeginDoc();
        printer.Draw(0, 0, *target);
        target.reset();
        printer.EndDoc();
    } catch (...) {
        // Silent: the beep below says it is over.
        printer.Abort();
    }
    Beep();
}

void TF_princ::Copier1Click()
{
    TGraphic* picture = I_Photo->Picture().Graphic();
    if (!picture)
        return;
    // The view decodes its photo when it first paints; a copy made before
    // must not put undecoded pixels on the clipboard.
    if (auto* jpeg = dynamic_cast<TIJpeg*>(picture); jpeg && !jpeg->Decoded())
        jpeg->Decode();
    QImage data;
    picture->SaveToClipboardFormat(data);
    Clipboard().SetImage(data);
}
