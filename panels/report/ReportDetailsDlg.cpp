/*
 * Lets the user edit the three contact lines of the printed report. The constructor fills the
 * fields from the lines it is given, and Lines reads them back; the dialog itself stores nothing,
 * so the caller takes the result after acceptance.
 */
#include "panels/report/ReportDetailsDlg.h"

#include "panels/base/DialogButtons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CReportDetailsDlg::CReportDetailsDlg(const ContactLines& lines, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Реквизиты для отчета"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(
        QStringLiteral("Три строки в правом верхнем углу печатного отчета: организация, адрес, телефон, "
                       "e-mail. Они сохраняются в настройках программы."),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        edits[i] = new QLineEdit(QString::fromStdString(lines[i]), this);
        // Applies to the initial text as well: QLineEdit cuts a longer line to the limit.
        edits[i]->setMaxLength(kMaxLineChars);
        edits[i]->setMinimumWidth(edits[i]->fontMetrics().averageCharWidth() * 50);
        form->addRow(QStringLiteral("Строка %1:").arg(i + 1), edits[i]);
    }
    layout->addLayout(form);

    QDialogButtonBox* buttons = AddAcceptCancel(*this, *layout, QStringLiteral("Сохранить"), &okButton);
    defaultsButton = buttons->addButton(QStringLiteral("По умолчанию"), QDialogButtonBox::ResetRole);
    // Only refills the fields and leaves the dialog open, so Cancel still discards the defaults.
    connect(defaultsButton, &QPushButton::clicked, this, [this] {
        const ContactLines defaults = DefaultContactLines();
        for (std::size_t i = 0; i < edits.size(); ++i)
            edits[i]->setText(QString::fromStdString(defaults[i]));
    });
}

ContactLines CReportDetailsDlg::Lines() const
{
    ContactLines lines;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        QString text = edits[i]->text();
        // Each break or tab is replaced one for one, so the length stays the same and a pasted CR
        // LF pair becomes two blanks.
        for (QChar& c : text)
            if (c == u'\n' || c == u'\r' || c == u'\t')
                c = u' ';
        lines[i] = text.toStdString();
    }
    return lines;
}
