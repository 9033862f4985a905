#pragma once
// The editor control: several lines, Windows line breaks for the program.
#include <QPlainTextEdit>
#include <QString>

namespace toolkit::detail {

class Editor : public QPlainTextEdit {
  public:
    explicit Editor(int number);
    void setProgramText(const QString& text);
    QString windowsText() const; // lines joined by CR LF

  private:
    bool programChange_ = false;
};

} // namespace toolkit::detail
