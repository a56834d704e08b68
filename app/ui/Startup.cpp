#include "app/ui/Startup.h"

#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"

bool CreateForms()
{
    auto* main = new TF_princ;
    main->show();
    if (main->Terminated()) {
        DestroyForms();
        return false;
    }
    new TF_info(main);
    return true;
}

void DestroyForms()
{
    delete F_princ;
}
