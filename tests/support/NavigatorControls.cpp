#include "NavigatorControls.h"

#include "app/ui/U_info.h"

#include <QComboBox>
#include <QLabel>
#include <stdexcept>
#include <string>

namespace {

template <typename Control>
Control* Named(const char* name)
{
    auto* control = F_info ? F_info->findChild<Control*>(QString::fromLatin1(name)) : nullptr;
    if (!control)
        throw std::logic_error(std::string("the navigator has no control ") + name);
    return control;
}

}  // namespace

QComboBox* NavigatorList(const char* name)
{
    return Named<QComboBox>(name);
}

QLabel* NavigatorPanel(const char* name)
{
    return Named<QLabel>(name);
}
