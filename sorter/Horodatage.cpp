#include "sorter/Horodatage.h"

#include <chrono>
#include <cstdio>
#include <ctime>

TInstant Maintenant()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, int(ms)};
}

AnsiString Horodatage(const TInstant& t)
{
    char texte[64];
    std::snprintf(texte, sizeof texte, "%4d%2d%2d%2d%2d%2d%3d", t.Annee, t.Mois, t.Jour, t.Heure, t.Minute, t.Seconde,
                  t.Milliseconde);
    return texte;
}
