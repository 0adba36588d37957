#pragma once

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The prompt for a unit's password: a masked field of at most 15 characters
// with Accept and Cancel.
class Password : public QDialog
{
    Q_OBJECT

  public:
    explicit Password(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});

    QLabel* pixmapLabelPsw;
    QLabel* textLabel3;
    QLineEdit* lineEditPasw;
    QPushButton* pushButtonPswOk;
    QPushButton* pushButtonPaswCan;

    // The text as typed: not trimmed, possibly empty.
    virtual QString GetPassword();

  protected:
    QVBoxLayout* PasswordLayout;
    QHBoxLayout* layout146;
    QVBoxLayout* layout145;
    QHBoxLayout* layout118;

  protected Q_SLOTS:
    virtual void languageChange();
};
