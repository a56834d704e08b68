#pragma once
// A clipboard that keeps what it is given, counting each time; installed
// for its lifetime.

#include "platform/Clipboard.h"

class ScriptedClipboard : public TClipboard {
public:
    ScriptedClipboard();
    ~ScriptedClipboard() override;
    void SetImage(const QImage& image) override;

    QImage Image;
    int Writes = 0;

private:
    TClipboard* Previous_;
};
