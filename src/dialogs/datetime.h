#pragma once

#include <QDialog>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

// The clock editor: a unit's 7-byte clock record in spin boxes and a
// day-of-week list. It holds nothing but its widgets; the caller fills it
// with setData, runs it and reads the record back with getData.
class DateTime : public QDialog
{
    Q_OBJECT

  public:
    explicit DateTime(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});

    QLabel* textLabel1;
    QLabel* textLabel2;
    QLabel* textLabel3;
    QSpinBox* spinBoxYe;
    QSpinBox* spinBoxMo;
    QSpinBox* spinBoxDa;
    QLabel* textLabel4;
    QLabel* textLabel5;
    QLabel* textLabel6;
    QSpinBox* spinBoxHo;
    QSpinBox* spinBoxMi;
    QSpinBox* spinBoxSe;
    QLabel* textLabel1_2;
    QComboBox* comboBoxD;
    QPushButton* pushButtonDT1;
    QPushButton* pushButtonDT2;

  public Q_SLOTS:
    // Keeps the day inside its month and shows month, day, hour, minute and
    // second with two digits.
    virtual void actualize();
    // Shows the 7 bytes at data. A day of the week above 6 becomes 6 (Saturday)
    // in the caller's record too; other values out of range show as the
    // nearer end of their range.
    virtual void setData(unsigned char* data);
    // Writes the record the widgets show into the 7 bytes at cas.
    virtual void getData(unsigned char* cas);

  protected:
    QVBoxLayout* DateTimeLayout;
    QHBoxLayout* layout56;
    QVBoxLayout* layout55;
    QVBoxLayout* layout54;
    QVBoxLayout* layout52;
    QVBoxLayout* layout53;
    QHBoxLayout* layout21;
    QHBoxLayout* layout185;

  protected Q_SLOTS:
    virtual void languageChange();
};
