/*
 * Lets the operator choose which shown slots are the two ends of a line, and optionally its
 * length, then shows the matched pairs or applies the KU derived from them. Each change of a field
 * runs Recompute, which refreshes the message, the buttons and foundKu without touching the
 * document. Only the buttons, or Enter in the length field, write to it: Take stores the choice in
 * doc.twoEnd, then the views are told and the dialog closes.
 */
#include "panels/library/TwoEndDlg.h"

#include "core/analysis/KnownLength.h"
#include "core/document/DocTwoEnd.h"
#include "core/document/Hints.h"
#include "core/document/VelmarDoc.h"
#include "platform/Format.h"
#include "platform/qt/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <string>

namespace {

constexpr const char* kCaption = "Встречное измерение";
constexpr const char* kGridApplied =
    "Применена сетка масштабов: КУ задают ее участки. Чтобы установить общий КУ, снимите сетку.";
constexpr const char* kBadLength = "Длина линии — положительное число метров; поле можно оставить пустым.";

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// Fills the fields from doc.twoEnd, so the dialog reopens with the last choice. The document is
// held by reference and must outlive the dialog.
CTwoEndDlg::CTwoEndDlg(CVelmarDoc& document, QWidget* parent) : QDialog(parent), doc(document)
{
    setWindowTitle(QString::fromUtf8(kCaption));
    setModal(true);
    auto* grid = new QGridLayout(this);
    const auto row = [&](int r, const char* title, QWidget* field) {
        grid->addWidget(new QLabel(QString::fromUtf8(title), this), r, 0);
        grid->addWidget(field, r, 1);
    };
    endA = new QComboBox(this);
    endB = new QComboBox(this);
    for (int k = 0; k < 3; ++k)
        if (doc.slots[static_cast<std::size_t>(k)].shown)
            for (QComboBox* box : {endA, endB})
                box->addItem(Utf8(platform::Format("П%d", k + 1)), k);
    // Selects the remembered slot, or the fallback position if that slot is not listed. With one
    // item, B's fallback 1 becomes 0, the same slot as A, which Recompute refuses. With no items
    // the index is -1 and ReadChoice yields -1.
    const auto pick = [](QComboBox* box, int slot, int fallback) {
        const int at = box->findData(slot);
        box->setCurrentIndex(at >= 0 ? at : std::min(fallback, box->count() - 1));
    };
    pick(endA, doc.twoEnd.slotA, 0);
    pick(endB, doc.twoEnd.slotB, 1);
    row(0, "Конец А:", endA);
    row(1, "Конец Б:", endB);
    lengthEdit = new QLineEdit(this);
    if (doc.twoEnd.length)
        lengthEdit->setText(Utf8(platform::Format("%.3f", *doc.twoEnd.length)));
    row(2, "Длина линии, м:", lengthEdit);
    messageLabel = new QLabel(this);
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLabel->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    messageLabel->setMinimumHeight(fontMetrics().lineSpacing() * 3);
    grid->addWidget(messageLabel, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    showButton = new QPushButton(QStringLiteral("Показать"), this);
    applyKuButton = new QPushButton(QStringLiteral("Применить КУ"), this);
    offButton = new QPushButton(QStringLiteral("Выключить"), this);
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    for (QPushButton* b : {showButton, applyKuButton, offButton, closeButton}) {
        // Otherwise Enter in the length field could also click a button, besides the returnPressed
        // connection below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 4, 0, 1, 2);
    connect(showButton, &QPushButton::clicked, this, &CTwoEndDlg::ShowPairs);
    connect(applyKuButton, &QPushButton::clicked, this, &CTwoEndDlg::ApplyKu);
    connect(offButton, &QPushButton::clicked, this, &CTwoEndDlg::TurnOff);
    connect(closeButton, &QPushButton::clicked, this, &CTwoEndDlg::reject);
    connect(lengthEdit, &QLineEdit::textChanged, this, &CTwoEndDlg::Recompute);
    connect(lengthEdit, &QLineEdit::returnPressed, this, &CTwoEndDlg::ShowPairs);
    for (QComboBox* box : {endA, endB})
        connect(box, &QComboBox::currentIndexChanged, this, &CTwoEndDlg::Recompute);
    // The fields were filled before the signals were connected, so the first state has to be
    // computed explicitly.
    Recompute();
    lengthEdit->setFocus();
}

CTwoEndDlg::~CTwoEndDlg() = default;

// Gives -1 for an end without a selection. An empty length is valid and leaves `length` unset;
// false means only that the typed text is not a positive number. The ends are left for the callers
// to check.
bool CTwoEndDlg::ReadChoice(int& a, int& b, std::optional<double>& length) const
{
    a = endA->currentData().isValid() ? endA->currentData().toInt() : -1;
    b = endB->currentData().isValid() ? endB->currentData().toInt() : -1;
    length.reset();
    if (lengthEdit->text().trimmed().isEmpty())
        return true;
    length = ParseTypedLength(lengthEdit->text().toStdString());
    return length && *length > 0;
}

void CTwoEndDlg::Recompute()
{
    int a = -1, b = -1;
    std::optional<double> length;
    // Cleared first, so that an early return below leaves no KU from an earlier choice for
    // ApplyKu.
    foundKu.reset();
    const bool lengthOk = ReadChoice(a, b, length);
    // Follows the document, not the fields, so the mode can be switched off even while the choice
    // is invalid.
    offButton->setEnabled(doc.twoEnd.on);
    if (!lengthOk || a < 0 || b < 0 || a == b) {
        messageLabel->setText(QString::fromUtf8(!lengthOk ? kBadLength : "Концы А и Б — две разные рефлектограммы."));
        showButton->setEnabled(false);
        applyKuButton->setEnabled(false);
        return;
    }
    const twoend::TwoEndResult result = twoend::Compute(doc, a, b, length);
    // Showing needs only Located(), while the KU needs Usable() as well; a result can therefore be
    // shown while the message gives its status and the KU button stays off.
    showButton->setEnabled(result.Located());
    if (!result.Usable()) {
        messageLabel->setText(Utf8(twoend::StatusText(result.status)));
        applyKuButton->setEnabled(false);
        return;
    }
    // Only pairs of kind Fault are counted in the message.
    const auto faults = std::count_if(result.pairs.begin(), result.pairs.end(),
                                      [](const twoend::TwoEndPair& p) { return p.kind == twoend::PairKind::Fault; });
    std::string text = platform::Format("Пар, видимых с обоих концов: %d.", static_cast<int>(faults));
    if (const std::optional<double> ku = twoend::FoundKu(result, length)) {
        // The found KU has to pass the known-length check too, and it is the checked value that is
        // kept and shown. Reading *length relies on FoundKu giving a value only when a length was
        // given.
        const KnownLengthKu checked = KuFromKnownLength(*ku * *length / 1.5, *length);
        if (checked.refusal == KnownLengthRefusal::None) {
            foundKu = checked.ku;
            text += platform::Format(" КУ по парам: %.4f.", checked.ku);
        } else {
            text += " " + KnownLengthRefusalText(checked.refusal);
        }
    } else {
        text += " Чтобы найти КУ, укажите длину линии.";
    }
    messageLabel->setText(Utf8(text));
    applyKuButton->setEnabled(foundKu.has_value());
}

// Stores the choice and turns the mode on. Everything is checked before the first write, so a
// false return leaves doc.twoEnd as it was.
bool CTwoEndDlg::Take()
{
    int a = -1, b = -1;
    std::optional<double> length;
    if (!ReadChoice(a, b, length) || !twoend::SlotsShown(doc, a, b))
        return false;
    doc.twoEnd.on = true;
    doc.twoEnd.slotA = a;
    doc.twoEnd.slotB = b;
    doc.twoEnd.length = length;
    return true;
}

void CTwoEndDlg::ShowPairs()
{
    // Enter in the length field comes here without the button, so its enabled state is checked
    // again.
    if (!showButton->isEnabled() || !Take())
        return;
    doc.UpdateAllViews(nullptr, hint::Traces);
    accept();
}

void CTwoEndDlg::ApplyKu()
{
    if (!foundKu)
        return;
    // Checked before Take, so a refusal changes nothing and the dialog stays open.
    if (doc.gridInUse) {
        platform::CurrentDialogs().MessageBox(this, kGridApplied, kCaption, platform::MsgIcon::Information,
                                              platform::MsgButtons::Ok);
        return;
    }
    // Take must come first: it stores the ends and the length that the new KU was derived from.
    if (!Take() || !doc.SetKu(*foundKu))
        return;
    doc.UpdateAllViews(nullptr, hint::Traces);
    doc.UpdateAllViews(nullptr, hint::General); // the KU fields follow the new KU
    accept();
}

void CTwoEndDlg::TurnOff()
{
    // The slots and the length are kept, so the next opening offers them again.
    doc.twoEnd.on = false;
    doc.UpdateAllViews(nullptr, hint::Traces);
    accept();
}
