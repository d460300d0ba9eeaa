#pragma once
#include <optional>
#include <string>
#include <string_view>

// KU from a cable of known length: K2 on the launch's leading edge, K1 on the far end's, and the
// length typed in metres give KU = span × 1.5 / length (metres = position × 1.5 / KU, read backwards).

enum class KnownLengthRefusal {
    None,
    BadLength,  // no number, zero or negative
    SamePoint,  // the cursors span nothing
    OutOfRange, // KU outside 1 … 3, the range of every KU field
};

struct KnownLengthKu {
    KnownLengthRefusal refusal = KnownLengthRefusal::None;
    double ku = 0;        // exact, so the known length reads back as typed once applied
    double halfSpeed = 0; // V/2 = 150 / KU, m/µs
};

// `span` in positions (|K1 − K2|), `length` in metres. The cursors are judged before the length;
// the range on KU as shown (three decimals), and an accepted KU is kept within 1 … 3.
KnownLengthKu KuFromKnownLength(double span, double length);
// The same from the typed text (see ParseTypedLength); text that is no length is BadLength.
KnownLengthKu KuFromKnownLength(double span, std::string_view typedLength);

// A typed length: blanks around it, a decimal point or comma; nothing else may follow the number.
std::optional<double> ParseTypedLength(std::string_view text);

// Real cables (velocity factor about 0.4 … 0.9) have a KU of about 1.1 … 2.5: outside that the
// cursors or the length are probably wrong, and the result is used only when the operator confirms.
inline constexpr double kLowestCableKu = 1.1;
inline constexpr double kHighestCableKu = 2.5;
bool PlausibleCableKu(double ku);
// What the dialog says of an implausible KU (empty for a plausible one).
std::string ImplausibleKuText(double ku);

// Why a result is refused, for the operator; empty for None.
std::string KnownLengthRefusalText(KnownLengthRefusal refusal);
