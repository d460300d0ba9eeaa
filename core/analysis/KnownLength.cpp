/*
 * Works out KU from the span between two cursors and a known length, and words the refusals for
 * the operator. The text overload of KuFromKnownLength runs ParseTypedLength and passes a failed
 * parse on as length 0, so both overloads end in the same numeric checks.
 */
#include "core/analysis/KnownLength.h"

#include "platform/Format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinKu = 1;
constexpr double kMaxKu = 3;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<double> ParseTypedLength(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    std::string number(text);
    std::size_t i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
        ++i;
    // Letters, inner blanks and a second separator end the parse, so "1e5" and "1.2.3" are
    // refused; at least one digit is needed, so "." is refused too.
    bool digits = false, separator = false;
    for (; i < number.size(); ++i) {
        char& c = number[i];
        if (IsDigit(c)) {
            digits = true;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
            c = '.'; // a Russian desktop types a comma
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    return platform::ParseDouble(number);
}

KnownLengthKu KuFromKnownLength(double span, double length)
{
    KnownLengthKu r;
    // The cursors first: they are set before the dialog opens, the length is typed in it.
    if (!(span > 0)) {
        r.refusal = KnownLengthRefusal::SamePoint;
        return r;
    }
    if (!std::isfinite(length) || length <= 0) {
        r.refusal = KnownLengthRefusal::BadLength;
        return r;
    }
    // A span of 200 over 150 m gives 200 × 1.5 / 150 = 2, and a half speed of 75.
    const double ku = span * 1.5 / length;
    // The range is tested on three decimals: 3.0004 rounds to 3.000, passes and is clamped to 3
    // below, while 3.0006 rounds to 3.001 and is refused.
    const double shown = std::round(ku * 1000) / 1000;
    if (!std::isfinite(ku) || shown < kMinKu || shown > kMaxKu) {
        r.refusal = KnownLengthRefusal::OutOfRange;
        // The refused figure is still filled in, so a caller must look at refusal before using ku.
        r.ku = ku;
        r.halfSpeed = 150 / ku;
        return r;
    }
    r.ku = std::clamp(ku, kMinKu, kMaxKu);
    r.halfSpeed = 150 / r.ku;
    return r;
}

KnownLengthKu KuFromKnownLength(double span, std::string_view typedLength)
{
    const std::optional<double> length = ParseTypedLength(typedLength);
    // Zero comes back as BadLength, unless the span is refused first.
    return KuFromKnownLength(span, length.value_or(0));
}

bool PlausibleCableKu(double ku)
{
    return ku >= kLowestCableKu && ku <= kHighestCableKu;
}

std::string ImplausibleKuText(double ku)
{
    if (PlausibleCableKu(ku))
        return {};
    return platform::Format("КУ %.3f — вне обычных для кабелей 1.1…2.5: вероятно, курсоры или длина заданы "
                            "неверно.",
                            ku);
}

std::string KnownLengthRefusalText(KnownLengthRefusal refusal)
{
    switch (refusal) {
    case KnownLengthRefusal::None:
        return {};
    case KnownLengthRefusal::BadLength:
        return "Введите длину линии в метрах: число больше нуля.";
    case KnownLengthRefusal::SamePoint:
        return "Курсоры К1 и К2 стоят в одной точке. Поставьте К2 на фронт зондирующего импульса, "
               "К1 — на фронт отражения от конца линии.";
    case KnownLengthRefusal::OutOfRange:
        return "КУ получается вне пределов 1…3. Проверьте положение курсоров и длину.";
    }
    return {};
}
