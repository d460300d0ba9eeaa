/*
 * Asks for the settings of a folder report, checks and stores them, and runs the report behind a
 * progress window. RunFolderReportCommand leads: saved choices fill the dialog, the accepted ones
 * are saved again and turned into a request, a file name is asked for, and WriteFolderReport does
 * the work, calling back after each file. Length and tolerance stay text until FolderReportOptions
 * parses them; the dialog's Check uses that same function, so the button and the command agree on
 * what is valid.
 */
#include "panels/report/FolderReportDlg.h"

#include "core/document/VelmarDoc.h"
#include "core/files/ReflectogramFolder.h"
#include "panels/base/DialogButtons.h"
#include "panels/base/WriteFailure.h"
#include "platform/Format.h"
#include "platform/Profile.h"
#include "platform/qt/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// Saved values are looked up by these names: rename one and the value stored under the old name is
// no longer read.
constexpr const char* kSection = "Zaltor";
constexpr const char* kLengthKey = "REPORT_LENGTH";
constexpr const char* kToleranceKey = "REPORT_TOLERANCE";
constexpr const char* kReferenceKey = "REPORT_REFERENCE";
constexpr const char* kSensitivityKey = "REPORT_SENSITIVITY";
constexpr const char* kPagesKey = "REPORT_PAGES";
constexpr const char* kOnlyFoundKey = "REPORT_FOUND";
constexpr std::size_t kMaxNumberChars = 32;

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// A typed number with a point or a comma; nullopt when it is not one.
std::optional<double> TypedNumber(const std::string& text)
{
    // from_chars takes a point whatever the locale, so "12,5" becomes "12.5" first.
    std::string point = text;
    for (char& c : point)
        if (c == ',')
            c = '.';
    double value = 0;
    const char* end = point.data() + point.size();
    const auto [ptr, ec] = std::from_chars(point.data(), end, value, std::chars_format::fixed);
    // The whole text must be used up: "12 m" and "1e3" stop early, the latter because the fixed
    // format has no exponent. from_chars also accepts "inf" and "nan", which isfinite() turns
    // away.
    if (point.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

FolderReportChoices ReadFolderReportChoices(const std::string& settingsPath, double defaultSensitivity)
{
    FolderReportChoices c;
    c.expectedLength = platform::ReadProfileString(kSection, kLengthKey, "", kMaxNumberChars, settingsPath);
    c.tolerance = platform::ReadProfileString(kSection, kToleranceKey, "5", kMaxNumberChars, settingsPath);
    c.referenceFolder = platform::ReadProfilePath(kSection, kReferenceKey, "", settingsPath);
    // The caller's sensitivity, rounded to the whole numbers of the spin box, serves when none is
    // saved; the clamp covers a value out of range from either source.
    const int sensitivity = static_cast<int>(std::lround(defaultSensitivity));
    c.sensitivity = std::clamp(platform::ReadProfileInt(kSection, kSensitivityKey, sensitivity, settingsPath),
                               static_cast<int>(events::kMinSensitivity), static_cast<int>(events::kMaxSensitivity));
    // With nothing saved, the pages are on and the restriction to found rows is off.
    c.pagePerTrace = platform::ReadProfileInt(kSection, kPagesKey, 1, settingsPath) != 0;
    c.onlyFound = platform::ReadProfileInt(kSection, kOnlyFoundKey, 0, settingsPath) != 0;
    return c;
}

platform::WriteResult WriteFolderReportChoices(const std::string& settingsPath, const FolderReportChoices& c)
{
    // Only the first pair names its type; the list takes its element type from it. The first
    // failure ends the writing, so the keys after it keep their old values.
    for (const auto& [key, value] :
         {std::pair<const char*, std::string>{kLengthKey, c.expectedLength},
          {kToleranceKey, c.tolerance},
          {kSensitivityKey, std::to_string(c.sensitivity)},
          {kPagesKey, c.pagePerTrace ? "1" : "0"},
          {kOnlyFoundKey, c.onlyFound ? "1" : "0"}}) {
        if (platform::WriteResult written = platform::WriteProfileString(kSection, key, value, settingsPath); !written)
            return written;
    }
    return platform::WriteProfilePath(kSection, kReferenceKey, c.referenceFolder, settingsPath);
}

// Fills `options` from the choices but leaves `ku` to the caller. On false, `why` holds the
// message, though the sensitivity and the reference folder have already been set; on true, `why`
// is left as it was.
bool FolderReportOptions(const FolderReportChoices& c, foldersummary::SummaryOptions& options, std::string* why)
{
    const auto fail = [why](const char* text) {
        if (why != nullptr)
            *why = text;
        return false;
    };
    options.sensitivity = c.sensitivity;
    options.referenceFolder = c.referenceFolder.empty() ? std::string() : WithSeparator(c.referenceFolder);
    options.verdict = {};
    const bool hasLength = !c.expectedLength.empty();
    const bool hasTolerance = !c.tolerance.empty();
    if (!hasLength)
        return true; // no length check; a tolerance alone waits for its length
    const std::optional<double> length = TypedNumber(c.expectedLength);
    if (!length || *length <= 0)
        return fail("Ожидаемая длина — положительное число метров");
    if (!hasTolerance)
        return fail("Укажите допуск для ожидаемой длины");
    const std::optional<double> tolerance = TypedNumber(c.tolerance);
    // Both limits are allowed: 0 and 100 pass, 100,5 does not.
    if (!tolerance || *tolerance < 0 || *tolerance > 100)
        return fail("Допуск — число процентов от 0 до 100");
    options.verdict = {*length, *tolerance};
    return true;
}

CFolderReportDlg::CFolderReportDlg(const std::string& folder, const FolderReportChoices& c, bool searchActive,
                                   QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Отчет по папке"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* where = new QLabel(QStringLiteral("Папка: %1").arg(Utf8(folder)), this);
    where->setWordWrap(true);
    layout->addWidget(where);

    auto* form = new QFormLayout;
    length = new QLineEdit(Utf8(c.expectedLength), this);
    length->setPlaceholderText(QStringLiteral("не проверять"));
    tolerance = new QLineEdit(Utf8(c.tolerance), this);
    form->addRow(QStringLiteral("Ожидаемая длина, м"), length);
    form->addRow(QStringLiteral("Допуск, %"), tolerance);
    auto* referenceRow = new QHBoxLayout;
    reference = new QLineEdit(Utf8(c.referenceFolder), this);
    reference->setPlaceholderText(QStringLiteral("нет"));
    reference->setMinimumWidth(reference->fontMetrics().averageCharWidth() * 40);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setToolTip(QStringLiteral("Выбрать любую рефлектограмму в эталонной папке"));
    referenceRow->addWidget(reference, 1);
    referenceRow->addWidget(browse);
    form->addRow(QStringLiteral("Эталонная папка"), referenceRow);
    sensitivity = new QSpinBox(this);
    sensitivity->setRange(static_cast<int>(events::kMinSensitivity), static_cast<int>(events::kMaxSensitivity));
    sensitivity->setValue(c.sensitivity);
    sensitivity->setToolTip(QStringLiteral("Порог поиска в долях шума: меньше — находятся и слабые отражения"));
    form->addRow(QStringLiteral("Чувствительность"), sensitivity);
    layout->addLayout(form);

    pages = new QCheckBox(QStringLiteral("Страница на каждую рефлектограмму"), this);
    pages->setChecked(c.pagePerTrace);
    layout->addWidget(pages);
    const ChoicePair rows = AddChoicePair(*layout, QStringLiteral("Рефлектограммы"), QStringLiteral("Все"),
                                          QStringLiteral("Только показанные поиском"));
    allRows = rows.first;
    foundRows = rows.second;
    // Without an active search there are no found rows to choose from, so all rows are taken
    // whatever was saved.
    foundRows->setEnabled(searchActive);
    (c.onlyFound && searchActive ? foundRows : allRows)->setChecked(true);

    problem = new QLabel(this);
    problem->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(problem);
    AddAcceptCancel(*this, *layout, QStringLiteral("Продолжить"), &okButton);

    // The dialog picks a file, of which only the folder is kept; on cancel the field stays as it
    // was.
    connect(browse, &QPushButton::clicked, this, [this] {
        platform::FileDialogRequest request;
        request.title = "Эталонная папка: выберите любую рефлектограмму в ней";
        request.filters = {{"Рефлектограммы (*.tdr)", "*.tdr"}};
        request.initialFolder = reference->text().toStdString();
        if (const std::optional<std::string> file = platform::CurrentDialogs().GetOpenFileName(this, request))
            reference->setText(Utf8(platform::FolderOf(*file)));
    });
    // Only these two fields can make the choices invalid, so only they call for a new check.
    for (QLineEdit* field : {length, tolerance})
        connect(field, &QLineEdit::textChanged, this, &CFolderReportDlg::Check);
    // Comes last because it writes to `problem` and `okButton`; it is needed at once, as the saved
    // values may already be invalid.
    Check();
}

// The texts are trimmed, so that blanks alone count as an empty field and blanks round a number do
// not spoil it: TypedNumber accepts none.
FolderReportChoices CFolderReportDlg::Choices() const
{
    FolderReportChoices c;
    c.expectedLength = length->text().trimmed().toStdString();
    c.tolerance = tolerance->text().trimmed().toStdString();
    c.referenceFolder = reference->text().trimmed().toStdString();
    c.sensitivity = sensitivity->value();
    c.pagePerTrace = pages->isChecked();
    c.onlyFound = foundRows->isChecked();
    return c;
}

void CFolderReportDlg::Check()
{
    // These options are thrown away; only the result and the message count. On success `why` stays
    // empty, which clears an earlier message.
    foldersummary::SummaryOptions options;
    std::string why;
    const bool ok = FolderReportOptions(Choices(), options, &why);
    problem->setText(Utf8(why));
    okButton->setEnabled(ok);
}

void RunFolderReportCommand(QWidget* parent, const CVelmarDoc& doc, const std::string& folder,
                            const std::vector<std::string>& shownNames, bool searchActive)
{
    const std::string settingsPath = CVelmarDoc::SettingsPath();
    CFolderReportDlg dialog(folder, ReadFolderReportChoices(settingsPath, doc.eventSearch.sensitivity),
                            searchActive, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const FolderReportChoices choices = dialog.Choices();
    // A failure to save the choices is reported, but the report goes on with them.
    ReportWriteFailure(parent, settingsPath, WriteFolderReportChoices(settingsPath, choices));

    report::FolderReportRequest request;
    if (!FolderReportOptions(choices, request.options))
        return;
    request.folder = WithSeparator(folder);
    request.options.ku = doc.ku;
    request.velocityMode = doc.velocityMode;
    request.pagePerTrace = choices.pagePerTrace;
    // `only` counts just when `filtered` is set: a search that shows nothing gives a report with
    // no rows, not one of the whole folder.
    request.filtered = choices.onlyFound && searchActive;
    request.only = shownNames;
    request.contacts = ReadContactLines(settingsPath);

    platform::FileDialogRequest save;
    save.title = "Сохранить отчет по папке";
    save.filters = {{"Файлы PDF (*.pdf)", "*.pdf"}};
    save.initialFolder = platform::DocumentsFolder();
    save.initialName = report::FolderReportFileName(folder);
    save.defaultExtension = "pdf";
    // The report replaces an existing file of that name, so the user is asked first.
    save.confirmOverwrite = true;
    const std::optional<std::string> output = platform::CurrentDialogs().GetSaveFileName(parent, save);
    if (!output)
        return;

    // A range of 0 to 0 shows a busy bar until the first callback sets the real maximum.
    QProgressDialog progress(QStringLiteral("Список рефлектограмм..."), QStringLiteral("Отмена"), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("Отчет по папке"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Left on, these two would reset and hide the window as soon as the value reached the maximum,
    // while the PDF is still being finished.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();
    // Lets the window paint before the work begins, which runs in this same thread.
    QApplication::processEvents();
    const report::FolderReportOutcome outcome = report::WriteFolderReport(request, *output, [&](int done, int total) {
        // With pages, the total covers two passes: 10 files make 20, and step 13 is shown as file
        // 3 of 10. Without them, step and file are the same.
        const int files = request.pagePerTrace ? total / 2 : total;
        const int file = done > files ? done - files : done;
        progress.setMaximum(total);
        progress.setValue(done);
        progress.setLabelText(QStringLiteral("Рефлектограмма %1 из %2").arg(file).arg(files));
        // A click on Cancel is delivered while events are handled, so that comes before
        // wasCanceled() is asked.
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    // A cancel is the user's own choice and leaves no report, so there is no failure to show.
    if (!outcome.cancelled)
        ReportWriteFailure(parent, *output, outcome.written);
}
