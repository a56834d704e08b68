#include "sorter/Journal.h"

#include "platform/Files.h"
#include "platform/SafeFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace {

constexpr const char* Nom = ".pellimar-enregistrement";
constexpr const char* Entete = "Pellimar enregistrement 1";

// A path as one word: spaces, control bytes and '%' as %XX.
std::string Mot(const AnsiString& texte)
{
    std::string mot;
    for (const unsigned char c : texte) {
        if (c <= ' ' || c == '%' || c == 0x7F) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            mot += code;
        } else {
            mot += char(c);
        }
    }
    return mot.empty() ? "-" : mot;
}

AnsiString Texte(const std::string& mot)
{
    if (mot == "-")
        return {};
    AnsiString texte;
    for (std::size_t i = 0; i < mot.size(); ++i) {
        if (mot[i] == '%' && i + 2 < mot.size() && std::isxdigit((unsigned char)mot[i + 1]) &&
            std::isxdigit((unsigned char)mot[i + 2])) {
            texte += char(std::strtol(mot.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            texte += mot[i];
        }
    }
    return texte;
}

std::string Identite(const TIdentite& id)
{
    return std::to_string(id.Taille) + ' ' + std::to_string(id.Modifie) + ' ' + std::to_string(id.Peripherique) + ' ' +
           std::to_string(id.Noeud);
}

bool LitIdentite(std::istringstream& in, TIdentite& id)
{
    return bool(in >> id.Taille >> id.Modifie >> id.Peripherique >> id.Noeud);
}

bool EcritTout(int fd, const std::string& texte)
{
    for (std::size_t fait = 0; fait < texte.size();) {
        const ssize_t n = ::write(fd, texte.data() + fait, texte.size() - fait);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        fait += std::size_t(n);
    }
    return true;
}

// One line of the journal into the state; false when it is not one.
bool Applique(const std::string& ligne, TEtatJournal& etat)
{
    std::istringstream in(ligne);
    std::string genre;
    in >> genre;
    int i = 0;
    if (genre == "D") {
        etat.SecondePasse = true;
        return true;
    }
    if (genre == "B") {
        std::string vers, versInfo;
        if (!(in >> vers >> versInfo))
            return false;
        etat.Vers = Texte(vers);
        etat.VersInfo = Texte(versInfo);
        return true;
    }
    if (!(in >> i) || i < 1)
        return false;
    if (genre == "P") {
        TPrevu p;
        std::string photo, info;
        if (i != int(etat.Prevus.size()) + 1 || !(in >> photo) || !LitIdentite(in, p.IdPhoto) || !(in >> info) ||
            !LitIdentite(in, p.IdInfo))
            return false;
        p.Photo = Texte(photo);
        p.Info = Texte(info);
        p.AvecInfo = info != "-";
        etat.Prevus.push_back(std::move(p));
        return true;
    }
    if (i > int(etat.Prevus.size()))
        return false;
    if (genre == "C") {
        etat.Copies.insert(i);
        return true;
    }
    std::string numero;
    if (genre == "N" && in >> numero) {
        etat.Numeros[i] = Texte(numero);
        return true;
    }
    return false;
}

}  // namespace

TJournal::TJournal(const AnsiString& repertoire)
    : Natif_(NativePath(repertoire + Nom)), Dossier_(NativePath(repertoire))
{
}

TJournal::~TJournal()
{
    if (Fd_ >= 0)
        ::close(Fd_);
}

bool TJournal::Ecrit(const TEtatJournal& plan)
{
    const std::vector<TPrevu>& prevus = plan.Prevus;
    std::string texte = std::string(Entete) + '\n';
    if (!plan.Vers.empty())
        texte += "B " + Mot(plan.Vers) + ' ' + Mot(plan.VersInfo) + '\n';
    for (std::size_t i = 0; i < prevus.size(); ++i) {
        const TPrevu& p = prevus[i];
        texte += "P " + std::to_string(i + 1) + ' ' + Mot(p.Photo) + ' ' + Identite(p.IdPhoto) + ' ' +
                 (p.AvecInfo ? Mot(p.Info) : std::string("-")) + ' ' + Identite(p.IdInfo) + '\n';
    }
    // Written beside its name and named whole, with the folder flushed.
    TFileReplacement fichier(Natif_);
    return fichier.Created() && fichier.Write(texte) && fichier.CommitNew();
}

std::optional<TEtatJournal> TJournal::Lit() const
{
    const int fd = OpenRegularFile(Natif_);
    if (fd < 0)
        return std::nullopt;
    std::string texte;
    char tampon[1 << 16];
    for (ssize_t n; (n = ::read(fd, tampon, sizeof tampon)) > 0;)
        texte.append(tampon, std::size_t(n));
    ::close(fd);
    std::istringstream lignes(texte);
    std::string ligne;
    if (!std::getline(lignes, ligne) || ligne != Entete)
        return std::nullopt;
    TEtatJournal etat;
    // Each whole line counts; one without its end was cut by a kill.
    std::size_t lu = std::string(Entete).size() + 1;
    while (std::getline(lignes, ligne)) {
        lu += ligne.size() + 1;
        if (lu > texte.size() || !Applique(ligne, etat))
            break;
    }
    return etat;
}

void TJournal::Balaie() const
{
    RemoveAbandonedBeside(Natif_);
}

void TJournal::Note(const std::string& ligne)
{
    if (Fd_ < 0)
        Fd_ = ::open(Natif_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (Fd_ >= 0 && EcritTout(Fd_, ligne + '\n'))
        ::fdatasync(Fd_);
}

void TJournal::NoteCopies(int i)
{
    Note("C " + std::to_string(i));
}

void TJournal::NoteSecondePasse()
{
    Note("D");
}

void TJournal::NoteNumero(int i, const AnsiString& numero)
{
    Note("N " + std::to_string(i) + ' ' + Mot(numero));
}

void TJournal::Retire()
{
    SyncDirectory(Dossier_);
    if (Fd_ >= 0)
        ::close(Fd_);
    Fd_ = -1;
    ::unlink(Natif_.c_str());
    SyncDirectory(Dossier_);
}
