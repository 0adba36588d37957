#pragma once

#include "core/configrecord.h"

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolBox;
class QVBoxLayout;
class QWidget;

class MessageErr;

// The configuration editor: one unit's record in four pages. The main window
// fills it with SetData, runs it, and after Apply takes the packed block with
// GetData. The record itself is decoded and packed by ConfigRecordBuffer; the
// dialog moves values between the record and its widgets and reports the
// first bad field.
class Config : public QDialog
{
    Q_OBJECT

  public:
    explicit Config(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags fl = {});
    ~Config() override;

    // Checks the fields in record order and packs them; false at the first
    // bad field, after showing why and putting the operator on it.
    virtual bool CheckAndPack();
    // Copies the packed block to out (room for 298 bytes); its length, or 0
    // before a complete pack.
    virtual int GetData(unsigned char* out);
    // The Base64 text of the password into the 30-byte password field.
    virtual int EncodePassword(QString password, unsigned char* out);

    // The editor's password: the one the record was read with, or the one
    // the operator changed it to.
    QString password() const { return m_password; }
    MessageErr* errorBox() const { return m_errorBox; }

    QToolBox* toolBox1;
    QWidget* page1;
    QPushButton* pushButtonChanPass;
    QLabel* textLabel4;
    QLabel* textLabel1;
    QLabel* textLabel2;
    QLabel* textLabel2_5;
    QLabel* textLabel1_3;
    QLabel* textLabel3;
    QLabel* textLabel3_4;
    QLabel* textLabel3_4_2;
    QLabel* textLabel1_3_2;
    QLabel* textLabel2_2;
    QLabel* textLabel1_4;
    QLineEdit* lineEditN_Name;
    QLineEdit* lineEditN_IP;
    QLineEdit* lineEditN_Mask;
    QLineEdit* lineEditE0GW;
    QLineEdit* lineEditMac;
    QLineEdit* lineEditN_GW;
    QLineEdit* lineEditE1NM;
    QLineEdit* lineEditE1GW;
    QLineEdit* lineEditMac2;
    QLineEdit* lineEditN_IPL;
    QLineEdit* lineEditMacNML;

    QWidget* page;
    QGroupBox* groupBox17;
    QLabel* textLabel8_3;
    QLineEdit* lineEditG1;
    QLabel* textLabel9_3;
    QLineEdit* lineEditG2;
    QLabel* textLabel8_2;
    QLineEdit* lineEditG3;
    QLabel* textLabel9_2;
    QLineEdit* lineEditG4;
    QGroupBox* groupBox18;
    QLabel* textLabel8;
    QLineEdit* lineEditG5;
    QLabel* textLabel9;
    QLineEdit* lineEditG6;
    QLabel* textLabel8_2_2;
    QLineEdit* lineEditG7;
    QLabel* textLabel9_2_2;
    QLineEdit* lineEditG8;
    QLabel* textLabel1_6;
    QLineEdit* lineEditSMS;
    QLabel* textLabel1_6_2;
    QLineEdit* lineEditSMS2;

    QWidget* page_2;
    QGroupBox* buttonGroup5_2;
    QRadioButton* radioButtonTOS1;
    QRadioButton* radioButtonTOS2;
    QGroupBox* buttonGroup4_2;
    QRadioButton* radioButtonTOS3;
    QRadioButton* radioButtonTOS4;
    QGroupBox* groupBox6;
    QLabel* textLabel5_2;
    QLineEdit* lineEditPIP1;
    QLabel* textLabel6_2;
    QSpinBox* spinBoxTCP1;
    QCheckBox* checkBoxPE1;
    QLabel* textLabel2_4;
    QCheckBox* checkBoxTE1;
    QGroupBox* groupBox7;
    QLabel* textLabel7_2;
    QLineEdit* lineEditPIP2;
    QLabel* textLabel8_4;
    QSpinBox* spinBoxTCP2;
    QCheckBox* checkBoxPE2;
    QLabel* textLabel3_3;
    QCheckBox* checkBoxTE2;
    QGroupBox* groupBox5;
    QLabel* textLabel1_5;
    QSpinBox* spinBoxPI;
    QLabel* textLabel2_3;
    QSpinBox* spinBoxRep;
    QLabel* textLabel1_7;
    QSpinBox* spinBoxCNT;
    QGroupBox* buttonGroup3;
    QRadioButton* radioButtonSplit;
    QRadioButton* radioButtonBridge;
    QGroupBox* buttonGroup2;
    QRadioButton* radioButtonET11;
    QRadioButton* radioButtonET12;
    QRadioButton* radioButtonBA1;
    QRadioButton* radioButtonBO1;
    QGroupBox* buttonGroup1;
    QRadioButton* radioButtonET21;
    QRadioButton* radioButtonET22;
    QRadioButton* radioButtonBA2;
    QRadioButton* radioButtonBO2;
    QGroupBox* buttonGroup6;
    QRadioButton* radioButtonIPE;
    QRadioButton* radioButtonIPNE;
    QLabel* textLabel1_8;
    QSpinBox* spinBoxTI;
    QLabel* textLabel1_8_2;
    QSpinBox* spinBoxTII;
    QGroupBox* buttonGroup5;
    QRadioButton* radioButtonSW0F;
    QRadioButton* radioButtonSW0N;
    QGroupBox* buttonGroup4;
    QRadioButton* radioButtonSW1F;
    QRadioButton* radioButtonSW1N;
    QCheckBox* checkBoxAR0;
    QSpinBox* spinBoxAR0;
    QCheckBox* checkBoxAR1;
    QSpinBox* spinBoxAR1;
    QCheckBox* checkBoxRD;

    QWidget* page_3;
    QGroupBox* buttonGroup9;
    QRadioButton* radioButtonSOFF;
    QRadioButton* radioButtonSRO;
    QRadioButton* radioButtonSRW;
    QLabel* textLabel4_2;
    QLineEdit* lineEditSPSW;

    QLabel* textLabel1_2;
    QLabel* textLabelSN;
    QLabel* textLabel3_2;
    QLabel* textLabelFSN;
    QPushButton* pushButtonOK;
    QPushButton* pushButtonCancel;

  public Q_SLOTS:
    // Takes a unit's record (1024 bytes at packet_data, the read reply from
    // its byte 3), its serial and firmware texts, the password it was read
    // with and its address, and shows the record.
    virtual void SetData(unsigned char* packet_data, QString SN, QString FIRM, QString password,
                         unsigned long IPaddr);
    virtual void ShowValues();
    // Decodes the record buffer and shows it.
    virtual void RawRead();
    virtual bool ChangePass();
    // Apply: accepts the dialog once the fields pack.
    virtual void DoConfigure();
    virtual void test();
    // The enabling rules of the switch modes and the auto restarts.
    virtual void actualize();

  protected Q_SLOTS:
    virtual void languageChange();

  protected:
    QVBoxLayout* ConfigLayout;
    QVBoxLayout* page1Layout;
    QHBoxLayout* layout102;
    QHBoxLayout* layout80;
    QVBoxLayout* layout79;
    QVBoxLayout* layout78;
    QVBoxLayout* pageLayout;
    QHBoxLayout* layout381_2;
    QHBoxLayout* layout28;
    QHBoxLayout* layout381;
    QHBoxLayout* layout28_2;
    QHBoxLayout* layout18;
    QHBoxLayout* layout18_2;
    QVBoxLayout* pageLayout_2;
    QHBoxLayout* layout74;
    QHBoxLayout* layout26;
    QHBoxLayout* layout62;
    QHBoxLayout* layout27;
    QHBoxLayout* layout63;
    QHBoxLayout* layout33;
    QVBoxLayout* layout19;
    QVBoxLayout* layout18_3;
    QHBoxLayout* layout46;
    QHBoxLayout* layout72;
    QVBoxLayout* pageLayout_3;
    QHBoxLayout* layout45;
    QHBoxLayout* layout34;
    QHBoxLayout* layout373;

  private:
    void init();
    void destroy();

    void buildNetworkPage();
    void buildGsmPage();
    void buildIpSettingPage();
    void buildSnmpPage();
    void buildFoot();
    void fitLargestPage();

    // Pairs each entry with the widget that carries it, for showing a record
    // and for reading the widgets back.
    void bindFields();
    // What the widgets hold now, as the packer takes it.
    ConfigEntries currentEntries() const;
    // Reports a failed check: message, page, focus on the field.
    void reportBadField(ConfigCheck check);

    // Each radio choice is its own group, the button ids being the values
    // the record stores.
    QButtonGroup* m_switch0ModeButtons;
    QButtonGroup* m_switch1ModeButtons;
    QButtonGroup* m_ethernetTypeButtons;
    QButtonGroup* m_relay0OffButtons;
    QButtonGroup* m_relay1OffButtons;
    QButtonGroup* m_testModeButtons;
    QButtonGroup* m_switch0StateButtons;
    QButtonGroup* m_switch1StateButtons;
    QButtonGroup* m_snmpModeButtons;

    template <typename Value, typename Widget> using Binding = std::pair<Value ConfigEntries::*, Widget*>;
    std::vector<Binding<QString, QLineEdit>> m_textFields;
    std::vector<Binding<bool, QCheckBox>> m_flagFields;
    std::vector<Binding<int, QSpinBox>> m_numberFields;
    std::vector<Binding<int, QButtonGroup>> m_choiceFields;

    QString m_password;
    QString m_serial;
    QString m_firmware;
    quint32 m_unitAddress = 0;
    ConfigRecordBuffer m_buffer;
    ConfigRecord m_record;
    MessageErr* m_errorBox = nullptr;
};
