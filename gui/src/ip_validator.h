#pragma once
// Accepts a dotted IPv4 address: four parts, none blank, each at most 255. Blanks are
// white space and the input mask's blank character. It never
// rejects a keystroke outright (the field's input mask limits what can be typed); an
// incomplete address is only Intermediate, so the field can show it as not yet valid.
//
// Threads: the GUI thread only.

#include <QValidator>

class IpValidator : public QValidator {
  public:
    // What the address fields' input mask shows in places not yet typed.
    static constexpr char MaskBlank = '_';

    explicit IpValidator(QObject* parent = nullptr) : QValidator(parent) {}

    State validate(QString& input, int& position) const override;
};
