#include "StartUpFixture.h"

#include "app/ui/Startup.h"
#include "app/ui/U_princ.h"

#include <QCoreApplication>
#include <QDir>

void StartUpFixture::SetUp()
{
    OldConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Config.Path()));
    OldDir_ = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(Album.Path()));
}

void StartUpFixture::TearDown()
{
    DestroyForms();
    QCoreApplication::processEvents();
    QDir::setCurrent(OldDir_);
    qputenv("XDG_CONFIG_HOME", OldConfig_);
}

bool StartUpFixture::Start()
{
    return CreateForms();
}

void StartUpFixture::Close()
{
    F_princ->close();
    QCoreApplication::processEvents();
}

TRegistry& StartUpFixture::Settings()
{
    Settings_.emplace();
    Settings_->OpenKey(SettingsKey, true);
    return *Settings_;
}

void StartUpFixture::SetLastPhoto(int year, int month, int photo)
{
    TRegistry& s = Settings();
    s.WriteInteger("DerAnnee", year);
    s.WriteInteger("DerMois", month);
    s.WriteInteger("DerPhoto", photo);
}

std::string StartUpFixture::SettingsFile() const
{
    return TRegistry::FileName(SettingsKey);
}
