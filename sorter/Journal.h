#pragma once
// The journal of a month's save: a file in the month folder, written whole
// and flushed before the first move, naming each planned move with the
// identity of the file it moves, then the steps that recovery must know
// were reached, each flushed when noted; removed after the last move. A
// save that was killed leaves it behind, and recovery replays exactly what
// it names and nothing else.
//
// Its lines: a header; "P i" with entry i's photo and comment (their paths
// and identities); "C i" once entry i's copies on another file system are
// named and flushed, before its sources go; "D" once every photo has left
// its old name and the second pass begins; "N i n" before entry i takes
// the free number n instead of its own. A photo sent back to the inbox is
// journalled the same way, as entry 1 of a plan of one, with "B" and the
// names it takes in the inbox in place of the temporary names. A last
// line cut by a kill is ignored.

#include "sorter/Disque.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct TPrevu {
    AnsiString Photo;
    AnsiString Info;
    bool AvecInfo = false;
    TIdentite IdPhoto;
    TIdentite IdInfo;
};

struct TEtatJournal {
    std::vector<TPrevu> Prevus;  // entry i at i - 1
    std::set<int> Copies;        // entries whose copies are whole
    bool SecondePasse = false;
    std::map<int, AnsiString> Numeros;  // the free numbers taken
    // A photo sent to the inbox: the names it takes there; empty for a save.
    AnsiString Vers;
    AnsiString VersInfo;
};

class TJournal {
public:
    // The journal of the month folder `repertoire`.
    explicit TJournal(const AnsiString& repertoire);
    ~TJournal();
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // The plan; false (errno set) when it cannot be written, and nothing is
    // left then.
    bool Ecrit(const TEtatJournal& plan);
    // What a journal left behind says; none when there is none, or when it
    // is not one this program wrote.
    std::optional<TEtatJournal> Lit() const;
    // Removes what a writer killed while writing the plan left beside it.
    void Balaie() const;
    void NoteCopies(int i);
    void NoteSecondePasse();
    void NoteNumero(int i, const AnsiString& numero);
    // Removes it once the save is whole, the folder flushed before and after.
    void Retire();

private:
    void Note(const std::string& ligne);

    TNativePath Natif_;
    TNativePath Dossier_;
    int Fd_ = -1;
};
