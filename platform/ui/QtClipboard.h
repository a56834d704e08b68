#pragma once
// The desktop's clipboard, through Qt.

#include "platform/Clipboard.h"

class TQtClipboard : public TClipboard {
public:
    void SetImage(const QImage& image) override;
};
