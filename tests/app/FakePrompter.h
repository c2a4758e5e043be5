#pragma once
// Stands in for the message boxes: records what the window says, as Qt's text, and answers its questions.
#include <QString>
#include <QStringList>

#include "QtText.h"
#include "ScriptedPrompter.h"

namespace kestravon::test {

class FakePrompter final : public RecordingPrompter<QString> {
protected:
    QString recorded(const std::u16string& text) const override { return fromU16(text); }
};

}  // namespace kestravon::test
