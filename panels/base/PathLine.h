#pragma once
#include <QLabel>
#include <string>

// One line naming the file or folder a panel works on, so that edits never go to an unnoticed
// old place: "<prefix> <path>", shortened in the middle to the label's width, whole as its tooltip.
class PathLine : public QLabel {
    Q_OBJECT
public:
    explicit PathLine(QWidget* parent = nullptr);
    // An empty path shows `none` instead.
    void SetPath(const QString& prefix, const std::string& path, const QString& none = QString());
    QString Path() const { return path; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();
    QString prefix;
    QString path;
    QString none;
};
