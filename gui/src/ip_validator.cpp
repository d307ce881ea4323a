#include "ip_validator.h"

#include <QStringList>

QValidator::State IpValidator::validate(QString& input, int& /*position*/) const {
    const QStringList parts = input.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4) return Intermediate;
    for (QString part : parts) {
        // A masked field hands over its unfilled places as the mask's blank character.
        const QString digits = part.remove(QLatin1Char(MaskBlank)).trimmed();
        if (digits.isEmpty()) return Intermediate;
        bool isNumber = false;
        const unsigned value = digits.toUInt(&isNumber, 10);
        // The field's mask lets only digits through; a validator used without it still
        // never accepts a part that is no number.
        if (!isNumber || value > 255) return Intermediate;
    }
    return Acceptable;
}
