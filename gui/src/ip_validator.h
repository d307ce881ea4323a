#pragma once
// Accepts a dotted IPv4 address: four parts, none blank, each at most 255. It never
// rejects a keystroke outright (the field's input mask limits what can be typed); an
// incomplete address is only Intermediate, so the field can show it as not yet valid.
//
// Threads: the GUI thread only.

#include <QValidator>

class IpValidator : public QValidator {
  public:
    explicit IpValidator(QObject* parent = nullptr) : QValidator(parent) {}

    State validate(QString& input, int& position) const override;
};
