#include "ScriptedShell.h"

ScriptedShell::ScriptedShell() : Previous_(&Shell())
{
    SetShell(this);
}

ScriptedShell::~ScriptedShell()
{
    SetShell(Previous_ == &SystemShell() ? nullptr : Previous_);
}

bool ScriptedShell::Open(const QString& target)
{
    Opened << target;
    return Result;
}

int ScriptedShell::MailWithAttachment(const QString& fileName)
{
    Mailed << fileName;
    if (OnMail)
        OnMail(fileName);
    return MailResult;
}
