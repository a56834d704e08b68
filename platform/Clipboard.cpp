#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class TSystemClipboard : public TClipboard {
public:
    void SetImage(const QImage& image) override { QGuiApplication::clipboard()->setImage(image); }
};

TClipboard* Current = nullptr;

}  // namespace

TClipboard& SystemClipboard()
{
    static TSystemClipboard clipboard;
    return clipboard;
}

TClipboard& Clipboard()
{
    return Current ? *Current : SystemClipboard();
}

void SetClipboard(TClipboard* clipboard)
{
    Current = clipboard;
}
