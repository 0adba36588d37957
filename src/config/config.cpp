/*
 * Builds the unit configuration dialog and moves one configuration record between the unit's
 * packet and the form. The constructor builds four tool-box pages (Network, GSM gateway, IP
 * setting, SNMP) and a footer with the serial and firmware labels and Apply and Cancel. It then
 * sets the texts, sizes the tool box for its largest page and fills the tables that pair
 * ConfigEntries members with widgets. SetData loads the packet into m_buffer, and RawRead decodes
 * it and shows it through those tables. On Apply, CheckAndPack reads the same tables back and
 * packs them with the password; a rejected field is shown with its page and focus, and GetData
 * copies m_buffer out.
 */
#include "config.h"
#include "messages/formbutton.h"

#include "newpas.h"

#include "messages/messagecolours.h"
#include "messages/messageerr.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStyle>
#include <QToolBox>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace
{

// Input mask for the nine dotted-address fields: four groups of up to three digits ('0' allows a
// digit but does not require one), and "; " makes the blank character a space. languageChange
// passes it through tr.
const char kAddressMask[] = "000.000.000.000; ";

// Sets the Qt object name and hands back the same pointer with its own type, so each widget can be
// created, named and assigned in one expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* makeLabel(QWidget* parent, const char* name)
{
    return named(new QLabel(parent), name);
}

// A maxLength of zero or less keeps Qt's default length. The two Ethernet MAC fields pass 0 and
// are held to twelve characters only by the validator set in init.
QLineEdit* makeLineEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = named(new QLineEdit(parent), name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// Address fields get their "..." and input mask from languageChange().
QLineEdit* makeAddressField(QWidget* parent, const char* name)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    edit->setMinimumWidth(100);
    return edit;
}

// Like makeLineEdit, with a fixed size and a 150 minimum width for twelve hex digits.
QLineEdit* makeMacField(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = makeLineEdit(parent, name, maxLength);
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    edit->setMinimumWidth(150);
    return edit;
}

// Qt's default maximum of 99 is far below what the record holds.
QSpinBox* makeSpinBox(QWidget* parent, const char* name, int maximum)
{
    // The range always starts at 0. Values that ShowValues sets outside 0..maximum are clamped by
    // QSpinBox, so the field then shows a different number than the record holds.
    auto* spin = named(new QSpinBox(parent), name);
    spin->setRange(0, maximum);
    spin->setSingleStep(1);
    spin->setValue(0);
    return spin;
}

// Equal minimum and maximum pin the width, so the suffix text cannot make the box grow.
void setFixedWidthOf(QWidget* w, int width)
{
    w->setMinimumWidth(width);
    w->setMaximumWidth(width);
}

QRadioButton* makeRadio(QWidget* parent, const char* name, bool checked)
{
    auto* radio = named(new QRadioButton(parent), name);
    radio->setChecked(checked);
    return radio;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name)
{
    return named(new QCheckBox(parent), name);
}

// The layout is created without a parent and is owned by whichever layout later takes it through
// addLayout. The margin is the same on all four sides, and the spacing is always 6.
template <typename L> L* makeLayout(const char* name, int margin)
{
    auto* layout = named(new L(), name);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(6);
    return layout;
}

// A titled group whose children sit in a layout of its own, at the top.
template <typename L> QGroupBox* makeGroup(QWidget* parent, const char* name, L** layout)
{
    // Constructing the layout with the group as parent installs it as the group's layout. The
    // out-parameter gives the caller that layout to add children to, and callers reuse one local
    // pointer for several groups in turn.
    auto* group = named(new QGroupBox(parent), name);
    *layout = new L(group);
    (*layout)->setContentsMargins(11, 11, 11, 11);
    (*layout)->setSpacing(6);
    (*layout)->setAlignment(Qt::AlignTop);
    return group;
}

// The QButtonGroup is owned by the dialog, not by the visible group box. Each button's id is the
// value stored in the record, so checkedId reads the setting back directly. Exclusive mode lets
// the user pick only one button.
QButtonGroup* makeChoice(QObject* owner, std::initializer_list<std::pair<QRadioButton*, int>> buttons)
{
    auto* choice = new QButtonGroup(owner);
    choice->setExclusive(true);
    for (const auto& [button, value] : buttons)
        choice->addButton(button, value);
    return choice;
}

// Checks the button of value and unchecks the others; kNoChoice, or a value
// without a button, leaves the whole choice unchecked.
void setChoice(QButtonGroup* choice, int value)
{
    // An exclusive group will not let its checked button be unchecked, so exclusivity is turned
    // off while every button is set. Example: value 5 on a relay choice whose ids run 0 to 3
    // leaves no button checked, and currentEntries later reads -1 for it.
    choice->setExclusive(false);
    for (QAbstractButton* b : choice->buttons())
        b->setChecked(choice->id(b) == value);
    choice->setExclusive(true);
}

// Horizontal filler that takes spare width; the given size is only its hint.
QSpacerItem* hSpacer(int w, int h)
{
    return new QSpacerItem(w, h, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Vertical filler that pushes the page content to the top.
QSpacerItem* vSpacer(int w, int h)
{
    return new QSpacerItem(w, h, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// Fills the page with the window colour, so it does not show through to the tool box behind it.
QWidget* makePage(QWidget* toolBox, const char* name)
{
    auto* page = named(new QWidget(toolBox), name);
    page->setBackgroundRole(QPalette::Window);
    page->setAutoFillBackground(true);
    return page;
}

// Copies the label's palette and changes only the text colour, so the other roles keep the style's
// values.
void paintBlue(QLabel* label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, messageColour(MessageRole::EditorLabel));
    label->setPalette(p);
}

// The same 80x30 size is passed as both size arguments, so both footer buttons get one fixed size.
QPushButton* makeFootButton(QWidget* parent, const char* name, const char* icon)
{
    return makeFormButton(parent, name, icon, QSize(80, 30), QSize(80, 30));
}

} // namespace

// The order matters. The pages must exist before languageChange sets their texts, texts must be
// set before fitLargestPage measures the hints, bindFields needs every widget and button group,
// and init comes last. A null name falls back to "Config".
Config::Config(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "Config"));
    setWindowIcon(QIcon(QStringLiteral(":/images/preferences.png")));
    // The form itself is modal, whatever flag the caller passes.
    Q_UNUSED(modal);
    setModal(true);

    ConfigLayout = makeLayout<QVBoxLayout>("ConfigLayout", 11);
    setLayout(ConfigLayout);

    toolBox1 = named(new QToolBox(this), "toolBox1");
    toolBox1->setFrameShape(QFrame::NoFrame);
    toolBox1->setFrameShadow(QFrame::Plain);
    toolBox1->setCurrentIndex(0);

    // The build order fixes the tool-box indices: 0 Network, 1 GSM, 2 IP setting, 3 SNMP.
    // reportBadField switches to pages 0 to 2 by these numbers.
    buildNetworkPage();
    buildGsmPage();
    buildIpSettingPage();
    buildSnmpPage();

    ConfigLayout->addWidget(toolBox1);
    buildFoot();

    languageChange();
    fitLargestPage();
    // Starts at 582x566, or larger in either direction if the laid-out minimum needs more.
    resize(QSize(582, 566).expandedTo(minimumSizeHint()));

    bindFields();

    // Apply goes through DoConfigure, so the dialog is accepted only after the fields pass
    // packing; Cancel rejects without packing.
    connect(pushButtonCancel, &QPushButton::clicked, this, &Config::reject);
    connect(pushButtonOK, &QPushButton::clicked, this, &Config::DoConfigure);
    connect(pushButtonChanPass, &QPushButton::clicked, this, &Config::ChangePass);
    // Only the four switch-mode radios and the two auto-restart boxes change what actualize
    // enables. clicked fires only on user action, so programmatic changes in ShowValues do not
    // reach actualize; RawRead calls it itself.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             radioButtonTOS2, radioButtonTOS1, radioButtonTOS4, radioButtonTOS3, checkBoxAR0, checkBoxAR1})
        connect(b, &QAbstractButton::clicked, this, &Config::actualize);

    init();
}

Config::~Config()
{
    // Releases the error box that init created.
    destroy();
}

// Labels go down layout79 and fields down layout78, side by side in layout80. Each call to row
// adds one label and one field together, which keeps the two columns level.
void Config::buildNetworkPage()
{
    page1 = makePage(toolBox1, "page1");
    page1Layout = new QVBoxLayout(page1);
    page1Layout->setObjectName("page1Layout");
    page1Layout->setContentsMargins(11, 11, 11, 11);
    page1Layout->setSpacing(6);

    layout102 = makeLayout<QHBoxLayout>("layout102", 0);
    pushButtonChanPass = named(new QPushButton(page1), "pushButtonChanPass");
    pushButtonChanPass->setAutoDefault(false);
    layout102->addWidget(pushButtonChanPass);
    layout102->addItem(hSpacer(71, 20));
    page1Layout->addLayout(layout102);

    layout80 = makeLayout<QHBoxLayout>("layout80", 0);
    layout79 = makeLayout<QVBoxLayout>("layout79", 0);
    layout78 = makeLayout<QVBoxLayout>("layout78", 0);
    // Adds to both columns at once, so a label and its field always share a row.
    auto row = [this](QLabel* label, QLineEdit* field) {
        layout79->addWidget(label);
        layout78->addWidget(field);
    };
    textLabel4 = makeLabel(page1, "textLabel4");
    // The station name is held to 14 characters.
    lineEditN_Name = makeLineEdit(page1, "lineEditN_Name", 14);
    row(textLabel4, lineEditN_Name);
    textLabel1 = makeLabel(page1, "textLabel1");
    lineEditN_IP = makeAddressField(page1, "lineEditN_IP");
    row(textLabel1, lineEditN_IP);
    textLabel2 = makeLabel(page1, "textLabel2");
    lineEditN_Mask = makeAddressField(page1, "lineEditN_Mask");
    row(textLabel2, lineEditN_Mask);
    textLabel2_5 = makeLabel(page1, "textLabel2_5");
    lineEditE0GW = makeAddressField(page1, "lineEditE0GW");
    row(textLabel2_5, lineEditE0GW);
    textLabel1_3 = makeLabel(page1, "textLabel1_3");
    // No length cap here; the hex validator from init allows up to twelve digits.
    lineEditMac = makeMacField(page1, "lineEditMac", 0);
    row(textLabel1_3, lineEditMac);
    textLabel3 = makeLabel(page1, "textLabel3");
    lineEditN_GW = makeAddressField(page1, "lineEditN_GW");
    row(textLabel3, lineEditN_GW);
    textLabel3_4 = makeLabel(page1, "textLabel3_4");
    lineEditE1NM = makeAddressField(page1, "lineEditE1NM");
    row(textLabel3_4, lineEditE1NM);
    textLabel3_4_2 = makeLabel(page1, "textLabel3_4_2");
    lineEditE1GW = makeAddressField(page1, "lineEditE1GW");
    row(textLabel3_4_2, lineEditE1GW);
    textLabel1_3_2 = makeLabel(page1, "textLabel1_3_2");
    lineEditMac2 = makeMacField(page1, "lineEditMac2", 0);
    row(textLabel1_3_2, lineEditMac2);
    textLabel2_2 = makeLabel(page1, "textLabel2_2");
    lineEditN_IPL = makeAddressField(page1, "lineEditN_IPL");
    row(textLabel2_2, lineEditN_IPL);
    textLabel1_4 = makeLabel(page1, "textLabel1_4");
    // Twelve characters, the same limit the validator sets.
    lineEditMacNML = makeMacField(page1, "lineEditMacNML", 12);
    row(textLabel1_4, lineEditMacNML);
    layout80->addLayout(layout79);
    layout80->addLayout(layout78);
    layout80->addItem(hSpacer(196, 20));
    page1Layout->addLayout(layout80);
    // Takes the spare height, so the rows stay at the top of the page.
    page1Layout->addItem(vSpacer(20, 20));

    toolBox1->addItem(page1, QIcon(), QStringLiteral("Network"));
}

// Relay 0 and relay 1 each get a group of two SMS numbers and two ring numbers, nine characters at
// most, laid out two to a row. Below them are the two switch SMS texts of up to 19 characters.
void Config::buildGsmPage()
{
    page = makePage(toolBox1, "page");
    pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName("pageLayout");
    pageLayout->setContentsMargins(11, 11, 11, 11);
    pageLayout->setSpacing(6);

    // Two numbers to a row: label, field, spacer, label, field, spacer.
    auto numberRow = [](QHBoxLayout* layout, QLabel* l1, QLineEdit* f1, int gap1, QLabel* l2, QLineEdit* f2,
                        int gap2) {
        layout->addWidget(l1);
        layout->addWidget(f1);
        layout->addItem(hSpacer(gap1, 20));
        layout->addWidget(l2);
        layout->addWidget(f2);
        layout->addItem(hSpacer(gap2, 20));
    };

    // makeGroup fills this with the group's own vertical layout.
    QVBoxLayout* group17Layout;
    groupBox17 = makeGroup(page, "groupBox17", &group17Layout);
    textLabel8_3 = makeLabel(groupBox17, "textLabel8_3");
    lineEditG1 = makeLineEdit(groupBox17, "lineEditG1", 9);
    textLabel9_3 = makeLabel(groupBox17, "textLabel9_3");
    lineEditG2 = makeLineEdit(groupBox17, "lineEditG2", 9);
    textLabel8_2 = makeLabel(groupBox17, "textLabel8_2");
    lineEditG3 = makeLineEdit(groupBox17, "lineEditG3", 9);
    textLabel9_2 = makeLabel(groupBox17, "textLabel9_2");
    lineEditG4 = makeLineEdit(groupBox17, "lineEditG4", 9);
    layout381_2 = makeLayout<QHBoxLayout>("layout381_2", 0);
    // Relay 0: the SMS numbers go in the first row, the ring numbers in the second.
    numberRow(layout381_2, textLabel8_3, lineEditG1, 21, textLabel9_3, lineEditG2, 20);
    layout28 = makeLayout<QHBoxLayout>("layout28", 0);
    numberRow(layout28, textLabel8_2, lineEditG3, 35, textLabel9_2, lineEditG4, 34);
    group17Layout->addLayout(layout381_2);
    group17Layout->addLayout(layout28);
    pageLayout->addWidget(groupBox17);

    QVBoxLayout* group18Layout;
    groupBox18 = makeGroup(page, "groupBox18", &group18Layout);
    textLabel8 = makeLabel(groupBox18, "textLabel8");
    lineEditG5 = makeLineEdit(groupBox18, "lineEditG5", 9);
    textLabel9 = makeLabel(groupBox18, "textLabel9");
    lineEditG6 = makeLineEdit(groupBox18, "lineEditG6", 9);
    textLabel8_2_2 = makeLabel(groupBox18, "textLabel8_2_2");
    lineEditG7 = makeLineEdit(groupBox18, "lineEditG7", 9);
    textLabel9_2_2 = makeLabel(groupBox18, "textLabel9_2_2");
    lineEditG8 = makeLineEdit(groupBox18, "lineEditG8", 9);
    layout381 = makeLayout<QHBoxLayout>("layout381", 0);
    numberRow(layout381, textLabel8, lineEditG5, 21, textLabel9, lineEditG6, 20);
    layout28_2 = makeLayout<QHBoxLayout>("layout28_2", 0);
    numberRow(layout28_2, textLabel8_2_2, lineEditG7, 35, textLabel9_2_2, lineEditG8, 34);
    group18Layout->addLayout(layout381);
    group18Layout->addLayout(layout28_2);
    pageLayout->addWidget(groupBox18);

    textLabel1_6 = makeLabel(page, "textLabel1_6");
    // Switch texts allow 19 characters, against nine for the numbers.
    lineEditSMS = makeLineEdit(page, "lineEditSMS", 19);
    layout18 = makeLayout<QHBoxLayout>("layout18", 0);
    layout18->addWidget(textLabel1_6);
    layout18->addWidget(lineEditSMS);
    pageLayout->addLayout(layout18);

    textLabel1_6_2 = makeLabel(page, "textLabel1_6_2");
    lineEditSMS2 = makeLineEdit(page, "lineEditSMS2", 19);
    layout18_2 = makeLayout<QHBoxLayout>("layout18_2", 0);
    layout18_2->addWidget(textLabel1_6_2);
    layout18_2->addWidget(lineEditSMS2);
    pageLayout->addLayout(layout18_2);
    pageLayout->addItem(vSpacer(21, 170));

    toolBox1->addItem(page, QIcon(), QStringLiteral(" GSM gateway settings"));
}

// The page holds every setting that the unit keeps as numbers, flags and choices. The radio
// buttons start with default checks, but ShowValues overwrites all of them from the record.
void Config::buildIpSettingPage()
{
    page_2 = makePage(toolBox1, "page_2");
    pageLayout_2 = new QVBoxLayout(page_2);
    pageLayout_2->setObjectName("pageLayout_2");
    pageLayout_2->setContentsMargins(11, 11, 11, 11);
    pageLayout_2->setSpacing(6);

    layout74 = makeLayout<QHBoxLayout>("layout74", 0);
    QHBoxLayout* l;
    buttonGroup5_2 = makeGroup(page_2, "buttonGroup5_2", &l);
    radioButtonTOS1 = makeRadio(buttonGroup5_2, "radioButtonTOS1", false);
    radioButtonTOS2 = makeRadio(buttonGroup5_2, "radioButtonTOS2", true);
    l->addWidget(radioButtonTOS1);
    l->addWidget(radioButtonTOS2);
    // Switch mode ids: 0 watches Ethernet device 0, 1 ticks on start. actualize reads the id 1
    // button directly.
    m_switch0ModeButtons = makeChoice(this, {{radioButtonTOS1, 0}, {radioButtonTOS2, 1}});
    layout74->addWidget(buttonGroup5_2);
    buttonGroup4_2 = makeGroup(page_2, "buttonGroup4_2", &l);
    radioButtonTOS3 = makeRadio(buttonGroup4_2, "radioButtonTOS3", false);
    radioButtonTOS4 = makeRadio(buttonGroup4_2, "radioButtonTOS4", true);
    l->addWidget(radioButtonTOS3);
    l->addWidget(radioButtonTOS4);
    // The same ids for switch 1, with radioButtonTOS4 as the tick-on-start button.
    m_switch1ModeButtons = makeChoice(this, {{radioButtonTOS3, 0}, {radioButtonTOS4, 1}});
    layout74->addWidget(buttonGroup4_2);
    pageLayout_2->addLayout(layout74);

    QVBoxLayout* v;
    groupBox6 = makeGroup(page_2, "groupBox6", &v);
    textLabel5_2 = makeLabel(groupBox6, "textLabel5_2");
    lineEditPIP1 = makeAddressField(groupBox6, "lineEditPIP1");
    textLabel6_2 = makeLabel(groupBox6, "textLabel6_2");
    // The full TCP port range 0 to 65535.
    spinBoxTCP1 = makeSpinBox(groupBox6, "spinBoxTCP1", 65535);
    spinBoxTCP1->setMinimumWidth(60);
    spinBoxTCP1->setMaximumWidth(100);
    checkBoxPE1 = makeCheckBox(groupBox6, "checkBoxPE1");
    textLabel2_4 = makeLabel(groupBox6, "textLabel2_4");
    checkBoxTE1 = makeCheckBox(groupBox6, "checkBoxTE1");
    layout26 = makeLayout<QHBoxLayout>("layout26", 0);
    layout26->addWidget(textLabel5_2);
    layout26->addWidget(lineEditPIP1);
    layout26->addItem(hSpacer(20, 20));
    layout26->addWidget(textLabel6_2);
    layout26->addWidget(spinBoxTCP1);
    layout26->addItem(hSpacer(20, 20));
    layout62 = makeLayout<QHBoxLayout>("layout62", 0);
    layout62->addWidget(checkBoxPE1);
    layout62->addWidget(textLabel2_4);
    layout62->addWidget(checkBoxTE1);
    layout62->addItem(hSpacer(295, 20));
    v->addLayout(layout26);
    v->addLayout(layout62);
    pageLayout_2->addWidget(groupBox6);

    groupBox7 = makeGroup(page_2, "groupBox7", &v);
    textLabel7_2 = makeLabel(groupBox7, "textLabel7_2");
    lineEditPIP2 = makeAddressField(groupBox7, "lineEditPIP2");
    textLabel8_4 = makeLabel(groupBox7, "textLabel8_4");
    spinBoxTCP2 = makeSpinBox(groupBox7, "spinBoxTCP2", 65535);
    spinBoxTCP2->setMinimumWidth(60);
    checkBoxPE2 = makeCheckBox(groupBox7, "checkBoxPE2");
    textLabel3_3 = makeLabel(groupBox7, "textLabel3_3");
    checkBoxTE2 = makeCheckBox(groupBox7, "checkBoxTE2");
    layout27 = makeLayout<QHBoxLayout>("layout27", 0);
    layout27->addWidget(textLabel7_2);
    layout27->addWidget(lineEditPIP2);
    layout27->addItem(hSpacer(21, 20));
    layout27->addWidget(textLabel8_4);
    layout27->addWidget(spinBoxTCP2);
    layout27->addItem(hSpacer(20, 20));
    layout63 = makeLayout<QHBoxLayout>("layout63", 0);
    layout63->addWidget(checkBoxPE2);
    layout63->addWidget(textLabel3_3);
    layout63->addWidget(checkBoxTE2);
    layout63->addItem(hSpacer(294, 20));
    v->addLayout(layout27);
    v->addLayout(layout63);
    pageLayout_2->addWidget(groupBox7);

    groupBox5 = makeGroup(page_2, "groupBox5", &v);
    textLabel1_5 = makeLabel(groupBox5, "textLabel1_5");
    spinBoxPI = makeSpinBox(groupBox5, "spinBoxPI", 65535);
    // This start value is replaced by the record's value in ShowValues.
    spinBoxPI->setValue(1);
    textLabel2_3 = makeLabel(groupBox5, "textLabel2_3");
    // The repeat and count fields top out at 255; the intervals go to 65535.
    spinBoxRep = makeSpinBox(groupBox5, "spinBoxRep", 255);
    textLabel1_7 = makeLabel(groupBox5, "textLabel1_7");
    spinBoxCNT = makeSpinBox(groupBox5, "spinBoxCNT", 255);
    spinBoxCNT->setMinimumWidth(60);
    buttonGroup3 = makeGroup(groupBox5, "buttonGroup3", &l);
    radioButtonSplit = makeRadio(buttonGroup3, "radioButtonSplit", true);
    radioButtonBridge = makeRadio(buttonGroup3, "radioButtonBridge", false);
    l->addWidget(radioButtonSplit);
    l->addWidget(radioButtonBridge);
    m_ethernetTypeButtons = makeChoice(this, {{radioButtonSplit, 0}, {radioButtonBridge, 1}});
    buttonGroup2 = makeGroup(groupBox5, "buttonGroup2", &l);
    radioButtonET11 = makeRadio(buttonGroup2, "radioButtonET11", true);
    radioButtonET12 = makeRadio(buttonGroup2, "radioButtonET12", false);
    radioButtonBA1 = makeRadio(buttonGroup2, "radioButtonBA1", false);
    radioButtonBO1 = makeRadio(buttonGroup2, "radioButtonBO1", false);
    for (QWidget* w : {radioButtonET11, radioButtonET12, radioButtonBA1, radioButtonBO1})
        l->addWidget(w);
    // Relay off condition ids: 0 Eth0, 1 Eth1, 2 both (AND), 3 either (OR). The second relay uses
    // the same numbering.
    m_relay0OffButtons = makeChoice(
        this, {{radioButtonET11, 0}, {radioButtonET12, 1}, {radioButtonBA1, 2}, {radioButtonBO1, 3}});
    buttonGroup1 = makeGroup(groupBox5, "buttonGroup1", &l);
    radioButtonET21 = makeRadio(buttonGroup1, "radioButtonET21", true);
    radioButtonET22 = makeRadio(buttonGroup1, "radioButtonET22", false);
    radioButtonBA2 = makeRadio(buttonGroup1, "radioButtonBA2", false);
    radioButtonBO2 = makeRadio(buttonGroup1, "radioButtonBO2", false);
    for (QWidget* w : {radioButtonET21, radioButtonET22, radioButtonBA2, radioButtonBO2})
        l->addWidget(w);
    m_relay1OffButtons = makeChoice(
        this, {{radioButtonET21, 0}, {radioButtonET22, 1}, {radioButtonBA2, 2}, {radioButtonBO2, 3}});
    layout33 = makeLayout<QHBoxLayout>("layout33", 0);
    layout19 = makeLayout<QVBoxLayout>("layout19", 0);
    layout19->addWidget(textLabel1_5);
    layout19->addWidget(textLabel2_3);
    layout18_3 = makeLayout<QVBoxLayout>("layout18_3", 0);
    layout18_3->addWidget(spinBoxPI);
    layout18_3->addWidget(spinBoxRep);
    layout33->addLayout(layout19);
    layout33->addLayout(layout18_3);
    layout33->addWidget(textLabel1_7);
    layout33->addWidget(spinBoxCNT);
    layout33->addWidget(buttonGroup3);
    v->addLayout(layout33);
    v->addWidget(buttonGroup2);
    v->addWidget(buttonGroup1);
    pageLayout_2->addWidget(groupBox5);

    QGridLayout* grid;
    // Grid cells: the test label and spin sit in row 0, columns 0 and 1. A spacer spans rows 0 and
    // 1 of column 2, and the two test radios sit in columns 3 and 4. The tick label spans rows 1
    // and 2 of column 0, and its spin sits in row 2, column 1.
    buttonGroup6 = makeGroup(page_2, "buttonGroup6", &grid);
    radioButtonIPE = makeRadio(buttonGroup6, "radioButtonIPE", true);
    radioButtonIPNE = makeRadio(buttonGroup6, "radioButtonIPNE", false);
    // Test mode ids: 0 tests while the IP exists, 1 when it does not.
    m_testModeButtons = makeChoice(this, {{radioButtonIPE, 0}, {radioButtonIPNE, 1}});
    textLabel1_8 = makeLabel(buttonGroup6, "textLabel1_8");
    spinBoxTI = makeSpinBox(buttonGroup6, "spinBoxTI", 65535);
    setFixedWidthOf(spinBoxTI, 80);
    textLabel1_8_2 = makeLabel(buttonGroup6, "textLabel1_8_2");
    spinBoxTII = makeSpinBox(buttonGroup6, "spinBoxTII", 255);
    setFixedWidthOf(spinBoxTII, 80);
    grid->addWidget(textLabel1_8, 0, 0);
    grid->addWidget(spinBoxTI, 0, 1);
    grid->addItem(hSpacer(20, 20), 0, 2, 2, 1);
    grid->addWidget(radioButtonIPE, 0, 3);
    grid->addWidget(radioButtonIPNE, 0, 4);
    grid->addWidget(textLabel1_8_2, 1, 0, 2, 1);
    grid->addWidget(spinBoxTII, 2, 1);
    grid->addItem(hSpacer(40, 20), 2, 2);
    pageLayout_2->addWidget(buttonGroup6);

    layout46 = makeLayout<QHBoxLayout>("layout46", 0);
    buttonGroup5 = makeGroup(page_2, "buttonGroup5", &l);
    radioButtonSW0F = makeRadio(buttonGroup5, "radioButtonSW0F", true);
    radioButtonSW0N = makeRadio(buttonGroup5, "radioButtonSW0N", false);
    l->addWidget(radioButtonSW0F);
    l->addWidget(radioButtonSW0N);
    // The state ids are inverted against the button order: OFF is 1 and ON is 0. actualize forces
    // 0, which is ON.
    m_switch0StateButtons = makeChoice(this, {{radioButtonSW0F, 1}, {radioButtonSW0N, 0}});
    layout46->addWidget(buttonGroup5);
    buttonGroup4 = makeGroup(page_2, "buttonGroup4", &l);
    radioButtonSW1F = makeRadio(buttonGroup4, "radioButtonSW1F", true);
    radioButtonSW1N = makeRadio(buttonGroup4, "radioButtonSW1N", false);
    l->addWidget(radioButtonSW1F);
    l->addWidget(radioButtonSW1N);
    // Same inverted ids for switch 1.
    m_switch1StateButtons = makeChoice(this, {{radioButtonSW1F, 1}, {radioButtonSW1N, 0}});
    layout46->addWidget(buttonGroup4);
    pageLayout_2->addLayout(layout46);

    checkBoxAR0 = makeCheckBox(page_2, "checkBoxAR0");
    // Auto-restart intervals take minutes (the suffix comes from languageChange). actualize
    // enables each one only while its box is checked.
    spinBoxAR0 = makeSpinBox(page_2, "spinBoxAR0", 65535);
    setFixedWidthOf(spinBoxAR0, 80);
    checkBoxAR1 = makeCheckBox(page_2, "checkBoxAR1");
    spinBoxAR1 = makeSpinBox(page_2, "spinBoxAR1", 65535);
    setFixedWidthOf(spinBoxAR1, 80);
    layout72 = makeLayout<QHBoxLayout>("layout72", 0);
    layout72->addWidget(checkBoxAR0);
    layout72->addWidget(spinBoxAR0);
    layout72->addItem(hSpacer(20, 20));
    layout72->addWidget(checkBoxAR1);
    layout72->addWidget(spinBoxAR1);
    pageLayout_2->addLayout(layout72);

    checkBoxRD = makeCheckBox(page_2, "checkBoxRD");
    pageLayout_2->addWidget(checkBoxRD);
    pageLayout_2->addItem(vSpacer(20, 20));

    toolBox1->addItem(page_2, QIcon(), QStringLiteral("IP setting"));
}

// Access mode ids: 0 OFF, 1 read only, 2 read/write. The password field holds at most 10
// characters.
void Config::buildSnmpPage()
{
    page_3 = makePage(toolBox1, "page_3");
    pageLayout_3 = new QVBoxLayout(page_3);
    pageLayout_3->setObjectName("pageLayout_3");
    pageLayout_3->setContentsMargins(11, 11, 11, 11);
    pageLayout_3->setSpacing(6);

    QHBoxLayout* l;
    buttonGroup9 = makeGroup(page_3, "buttonGroup9", &l);
    radioButtonSOFF = makeRadio(buttonGroup9, "radioButtonSOFF", true);
    radioButtonSRO = makeRadio(buttonGroup9, "radioButtonSRO", false);
    radioButtonSRW = makeRadio(buttonGroup9, "radioButtonSRW", false);
    l->addWidget(radioButtonSOFF);
    l->addWidget(radioButtonSRO);
    l->addWidget(radioButtonSRW);
    m_snmpModeButtons = makeChoice(this, {{radioButtonSOFF, 0}, {radioButtonSRO, 1}, {radioButtonSRW, 2}});
    pageLayout_3->addWidget(buttonGroup9);

    textLabel4_2 = makeLabel(page_3, "textLabel4_2");
    lineEditSPSW = makeLineEdit(page_3, "lineEditSPSW", 10);
    lineEditSPSW->setMinimumWidth(150);
    layout45 = makeLayout<QHBoxLayout>("layout45", 0);
    layout45->addWidget(textLabel4_2);
    layout45->addWidget(lineEditSPSW);
    layout45->addItem(hSpacer(31, 20));
    pageLayout_3->addLayout(layout45);
    pageLayout_3->addItem(vSpacer(20, 260));

    toolBox1->addItem(page_3, QIcon(), QStringLiteral("SNMP"));
}

// The serial and firmware values sit in coloured labels next to their captions, above the two
// fixed-size buttons; SetData fills them.
void Config::buildFoot()
{
    layout34 = makeLayout<QHBoxLayout>("layout34", 0);
    textLabel1_2 = makeLabel(this, "textLabel1_2");
    textLabelSN = makeLabel(this, "textLabelSN");
    paintBlue(textLabelSN);
    textLabel3_2 = makeLabel(this, "textLabel3_2");
    textLabelFSN = makeLabel(this, "textLabelFSN");
    paintBlue(textLabelFSN);
    layout34->addWidget(textLabel1_2);
    layout34->addWidget(textLabelSN);
    layout34->addItem(hSpacer(80, 20));
    layout34->addWidget(textLabel3_2);
    layout34->addWidget(textLabelFSN);
    ConfigLayout->addLayout(layout34);

    layout373 = makeLayout<QHBoxLayout>("layout373", 0);
    pushButtonOK = makeFootButton(this, "pushButtonOK", "start.png");
    pushButtonCancel = makeFootButton(this, "pushButtonCancel", "stop.png");
    layout373->addWidget(pushButtonOK);
    layout373->addItem(hSpacer(20, 20));
    layout373->addWidget(pushButtonCancel);
    ConfigLayout->addLayout(layout373);
}

void Config::fitLargestPage()
{
    // The tool box shows each page in a scroll area whose size hint ignores
    // the page, so with a larger font the busiest page would open cut off.
    // Reserve room for the largest page under all the page titles.
    QSize largest;
    // Measures every page the tool box holds, not only the current one, since any page can be
    // opened.
    for (int i = 0; i < toolBox1->count(); ++i) {
        QWidget* page = toolBox1->widget(i);
        // Hints cached before the style polished the widgets are too small.
        page->ensurePolished();
        for (QLayout* l : page->findChildren<QLayout*>())
            l->invalidate();
        // Forces the freshly invalidated layouts to recompute now, so sizeHint reflects the
        // polished widgets.
        page->layout()->activate();
        largest = largest.expandedTo(page->sizeHint()).expandedTo(page->minimumSizeHint());
    }
    int titles = 0;
    // Only direct-child buttons are counted, which are the page title bars; buttons inside the
    // pages are grandchildren and are skipped.
    for (const QAbstractButton* title :
         toolBox1->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        titles += title->sizeHint().height();
    // Worked example: with NoFrame, frameWidth is 0, so frame is 4. A 500x600 largest page under
    // four 24-pixel titles wants 504x700. On a 1366x768 screen, room is 1326x608. 700 exceeds 608,
    // so a 16-pixel scroll bar widens the width to 520, and the bound gives 520x608.
    const int frame = 2 * toolBox1->frameWidth() + 4;
    QSize wanted(largest.width() + frame, largest.height() + titles + frame);
    // On a small screen the page scrolls up and down rather than the window
    // overflowing; its scroll bar then must not push the page sideways.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() - QSize(40, 160);
        if (wanted.height() > room.height())
            wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        wanted = wanted.boundedTo(room);
    }
    toolBox1->setMinimumSize(wanted);
}

// Sets every visible text, including the address placeholders, masks, suffixes and empty serial
// labels. Calling it again after SetData resets the nine address fields to "..." and blanks the
// serial and firmware labels, so values shown earlier would have to be shown again.
void Config::languageChange()
{
    setWindowTitle(tr("Configuration"));

    pushButtonChanPass->setText(tr("Change Password"));
    textLabel4->setText(tr("Station name:"));
    textLabel1->setText(tr("ETH 0 IP address:"));
    textLabel2->setText(tr("ETH0 Netmask:"));
    textLabel2_5->setText(tr("ETH0 Gateway:"));
    textLabel1_3->setText(tr("ETH0 MAC:"));
    textLabel3->setText(tr("ETH1 IP address"));
    textLabel3_4->setText(tr("ETH1 Netmask"));
    textLabel3_4_2->setText(tr("ETH1 Gateway"));
    textLabel1_3_2->setText(tr("ETH1 MAC:"));
    textLabel2_2->setText(tr("Login from ip address:"));
    textLabel1_4->setText(tr("Login from mac address:"));

    groupBox17->setTitle(tr(" Relay 0 switch to off"));
    textLabel8_3->setText(tr("SMS Number 1:"));
    textLabel9_3->setText(tr("SMS Number 2:"));
    textLabel8_2->setText(tr("Ring Number 1:"));
    textLabel9_2->setText(tr("Ring Number 2:"));
    groupBox18->setTitle(tr("\tRelay 1 switch to off"));
    textLabel8->setText(tr("SMS Number 1:"));
    textLabel9->setText(tr("SMS Number 2:"));
    textLabel8_2_2->setText(tr("Ring Number 1:"));
    textLabel9_2_2->setText(tr("Ring Number 2:"));
    textLabel1_6->setText(tr("Switch 1 SMS text:"));
    textLabel1_6_2->setText(tr("Switch 2 SMS text:"));

    buttonGroup5_2->setTitle(tr("Switch 0"));
    radioButtonTOS1->setText(tr("Ethernet device 0"));
    radioButtonTOS2->setText(tr("Tick on start"));
    buttonGroup4_2->setTitle(tr("Switch 1"));
    radioButtonTOS3->setText(tr("Ethernet device 1"));
    radioButtonTOS4->setText(tr("Tick on start"));
    groupBox6->setTitle(tr("Ethernet device 0"));
    textLabel5_2->setText(tr("IP address:"));
    textLabel6_2->setText(tr("TCP port:"));
    checkBoxPE1->setText(tr("Ping"));
    textLabel2_4->setText(tr("&"));
    checkBoxTE1->setText(tr("TCP SYN"));
    groupBox7->setTitle(tr("Ethernet device 1"));
    textLabel7_2->setText(tr("IP address:"));
    textLabel8_4->setText(tr("TCP port:"));
    checkBoxPE2->setText(tr("Ping"));
    textLabel3_3->setText(tr("&"));
    checkBoxTE2->setText(tr("TCP SYN"));
    groupBox5->setTitle(tr("Other settings"));
    textLabel1_5->setText(tr("Ping time interval:"));
    textLabel2_3->setText(tr("Non replies for switch:"));
    textLabel1_7->setText(tr("Ping cnt"));
    buttonGroup3->setTitle(tr("Ethernet type"));
    radioButtonSplit->setText(tr("Split"));
    radioButtonBridge->setText(tr("Bridge (HUB)"));
    buttonGroup2->setTitle(tr("Relay 0 switch off"));
    radioButtonET11->setText(tr("Eth0"));
    radioButtonET12->setText(tr("Eth1"));
    radioButtonBA1->setText(tr("Both/AND"));
    radioButtonBO1->setText(tr("Both/OR"));
    buttonGroup1->setTitle(tr("Relay 1 switch off"));
    radioButtonET21->setText(tr("Eth0"));
    radioButtonET22->setText(tr("Eth1"));
    radioButtonBA2->setText(tr("Both/AND"));
    radioButtonBO2->setText(tr("Both/OR"));
    buttonGroup6->setTitle(tr("Testing"));
    radioButtonIPE->setText(tr("Test when IP exist"));
    radioButtonIPNE->setText(tr("non exist IP"));
    textLabel1_8->setText(tr("Test interval:"));
    textLabel1_8_2->setText(tr("Tick interval:"));
    buttonGroup5->setTitle(tr("Switch 0 relay state"));
    radioButtonSW0F->setText(tr("OFF"));
    radioButtonSW0N->setText(tr("ON"));
    buttonGroup4->setTitle(tr("Switch 1 relay state"));
    radioButtonSW1F->setText(tr("OFF"));
    radioButtonSW1N->setText(tr("ON"));
    checkBoxAR0->setText(tr("Auto restart 0 interval"));
    checkBoxAR1->setText(tr("Auto restart 1 interval"));
    checkBoxRD->setText(tr("Enable device reset from Main window"));

    buttonGroup9->setTitle(tr("Settings"));
    radioButtonSOFF->setText(tr("OFF"));
    radioButtonSRO->setText(tr("Read only"));
    radioButtonSRW->setText(tr("Read/Write"));
    textLabel4_2->setText(tr("Password:"));

    // All nine dotted-address fields share one mask, the same set that makeAddressField built.
    for (QLineEdit* field : {lineEditN_IP, lineEditN_Mask, lineEditE0GW, lineEditN_GW, lineEditE1NM,
                             lineEditE1GW, lineEditN_IPL, lineEditPIP1, lineEditPIP2}) {
        field->setText(tr("..."));
        field->setInputMask(tr(kAddressMask));
    }
    // Seconds for the ping, test and tick intervals.
    for (QSpinBox* spin : {spinBoxPI, spinBoxTI, spinBoxTII})
        spin->setSuffix(tr(" s"));
    for (QSpinBox* spin : {spinBoxAR0, spinBoxAR1})
        spin->setSuffix(tr(" min"));

    textLabel1_2->setText(tr("Serial number:"));
    textLabelSN->setText(QString());
    textLabel3_2->setText(tr("Firmware version:"));
    textLabelFSN->setText(QString());

    pushButtonOK->setText(tr("&Apply"));
    pushButtonOK->setToolTip(tr("Save changes"));
    pushButtonCancel->setText(tr("&Cancel"));
    pushButtonCancel->setToolTip(tr("Undo changes"));
}

// Sets up what the constructor leaves until the widgets and tables exist: the MAC validator and
// the error box.
void Config::init()
{
    // One validator for the three MAC fields: up to twelve hexadecimal
    // digits of either case; an empty field is allowed while typing.
    auto* hexDigits = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^([0-9]|[A-F]|[a-f]){0,12}$")), this);
    // The validator is owned by the dialog and shared, so one object serves all three fields.
    for (QLineEdit* field : {lineEditMacNML, lineEditMac, lineEditMac2})
        field->setValidator(hexDigits);
    m_errorBox = new MessageErr(this, "mse", true, {});
}

// Nulling the pointer makes a second call harmless, since deleting a null pointer does nothing.
void Config::destroy()
{
    delete m_errorBox;
    m_errorBox = nullptr;
}

// Must run after construction, as it fills widgets built there. packet_data must hold whatever
// m_buffer.load reads. The password kept here is the one CheckAndPack packs unless ChangePass
// replaces it.
void Config::SetData(unsigned char* packet_data, QString SN, QString FIRM, QString password,
                     unsigned long IPaddr)
{
    // Keeps the low 32 bits where unsigned long is wider.
    m_unitAddress = static_cast<quint32>(IPaddr);
    m_password = password;
    m_serial = SN;
    m_firmware = FIRM;
    textLabelSN->setText(SN);
    textLabelFSN->setText(FIRM);
    // Loading replaces the buffer, and RawRead then shows the new contents, so any unsaved edits
    // in the form are lost.
    m_buffer.load(packet_data);
    RawRead();
}

void Config::RawRead()
{
    // The decoded record is kept, and CheckAndPack later reuses its snmpMode.
    m_record = m_buffer.read();
    ShowValues();
    // The values set above did not emit clicked, so the enable rules are applied here explicitly.
    actualize();
}

// Each table pairs a pointer to a ConfigEntries member with its widget. ShowValues and
// currentEntries walk the same tables in opposite directions, so a new setting needs one entry
// here and none elsewhere. The eth1Ip entry is the field labelled "ETH1 IP address", which is
// lineEditN_GW.
void Config::bindFields()
{
    m_textFields = {
        {&ConfigEntries::eth0Ip, lineEditN_IP},         {&ConfigEntries::eth0Mask, lineEditN_Mask},
        {&ConfigEntries::eth1Ip, lineEditN_GW},         {&ConfigEntries::loginMac, lineEditMacNML},
        {&ConfigEntries::loginIp, lineEditN_IPL},       {&ConfigEntries::eth0Mac, lineEditMac},
        {&ConfigEntries::relay0Sms1, lineEditG1},       {&ConfigEntries::relay0Sms2, lineEditG2},
        {&ConfigEntries::relay0Ring1, lineEditG3},      {&ConfigEntries::relay0Ring2, lineEditG4},
        {&ConfigEntries::relay1Sms1, lineEditG5},       {&ConfigEntries::relay1Sms2, lineEditG6},
        {&ConfigEntries::relay1Ring1, lineEditG7},      {&ConfigEntries::relay1Ring2, lineEditG8},
        {&ConfigEntries::switch1SmsText, lineEditSMS},  {&ConfigEntries::dev0Ip, lineEditPIP1},
        {&ConfigEntries::dev1Ip, lineEditPIP2},         {&ConfigEntries::stationName, lineEditN_Name},
        {&ConfigEntries::snmpPassword, lineEditSPSW},   {&ConfigEntries::eth1Mask, lineEditE1NM},
        {&ConfigEntries::eth0Gateway, lineEditE0GW},    {&ConfigEntries::eth1Gateway, lineEditE1GW},
        {&ConfigEntries::switch2SmsText, lineEditSMS2}, {&ConfigEntries::eth1Mac, lineEditMac2},
    };
    m_flagFields = {
        {&ConfigEntries::dev0PingEnabled, checkBoxPE1},
        {&ConfigEntries::dev0SynEnabled, checkBoxTE1},
        {&ConfigEntries::dev1PingEnabled, checkBoxPE2},
        {&ConfigEntries::dev1SynEnabled, checkBoxTE2},
        {&ConfigEntries::enableMainReset, checkBoxRD},
        {&ConfigEntries::autoRestart0Enabled, checkBoxAR0},
        {&ConfigEntries::autoRestart1Enabled, checkBoxAR1},
    };
    m_numberFields = {
        {&ConfigEntries::dev0TcpPort, spinBoxTCP1},
        {&ConfigEntries::dev1TcpPort, spinBoxTCP2},
        {&ConfigEntries::pingInterval, spinBoxPI},
        {&ConfigEntries::nonRepliesForSwitch, spinBoxRep},
        {&ConfigEntries::pingCount, spinBoxCNT},
        {&ConfigEntries::testInterval, spinBoxTI},
        {&ConfigEntries::autoRestart0Interval, spinBoxAR0},
        {&ConfigEntries::autoRestart1Interval, spinBoxAR1},
        {&ConfigEntries::tickInterval, spinBoxTII},
    };
    m_choiceFields = {
        {&ConfigEntries::ethernetType, m_ethernetTypeButtons},
        {&ConfigEntries::relay0OffCondition, m_relay0OffButtons},
        {&ConfigEntries::relay1OffCondition, m_relay1OffButtons},
        {&ConfigEntries::snmpMode, m_snmpModeButtons},
        {&ConfigEntries::testMode, m_testModeButtons},
        {&ConfigEntries::switch0RelayState, m_switch0StateButtons},
        {&ConfigEntries::switch1RelayState, m_switch1StateButtons},
        {&ConfigEntries::switch0Mode, m_switch0ModeButtons},
        {&ConfigEntries::switch1Mode, m_switch1ModeButtons},
    };
}

void Config::ShowValues()
{
    // entriesForRecord turns the raw record into form values, and each table then copies its kind
    // of value into its widgets.
    const ConfigEntries e = entriesForRecord(m_record);
    for (const auto& [entry, field] : m_textFields)
        field->setText(e.*entry);
    for (const auto& [entry, box] : m_flagFields)
        box->setChecked(e.*entry);
    for (const auto& [entry, spin] : m_numberFields)
        spin->setValue(e.*entry);
    // A value with no matching button id leaves that choice with nothing checked.
    for (const auto& [entry, choice] : m_choiceFields)
        setChoice(choice, e.*entry);
}

// Members that no table names keep ConfigEntries' default values.
ConfigEntries Config::currentEntries() const
{
    ConfigEntries e;
    for (const auto& [entry, field] : m_textFields)
        e.*entry = field->text();
    for (const auto& [entry, box] : m_flagFields)
        e.*entry = box->isChecked();
    for (const auto& [entry, spin] : m_numberFields)
        e.*entry = spin->value();
    // checkedId is -1 when no button is checked, as after setChoice with an unknown value, so -1
    // can reach pack.
    for (const auto& [entry, choice] : m_choiceFields)
        e.*entry = choice->checkedId();
    return e;
}

// A switch set to tick on start has its device group disabled, its relay state forced to ON (id
// 0), and its OFF button disabled. Returning to device mode re-enables OFF but leaves the state as
// it was.
void Config::actualize()
{
    // A switch that ticks on start watches no device and starts ON.
    const bool tick0 = radioButtonTOS2->isChecked();
    groupBox6->setEnabled(!tick0);
    if (tick0)
        setChoice(m_switch0StateButtons, 0);
    radioButtonSW0F->setEnabled(!tick0);

    const bool tick1 = radioButtonTOS4->isChecked();
    groupBox7->setEnabled(!tick1);
    if (tick1)
        setChoice(m_switch1StateButtons, 0);
    radioButtonSW1F->setEnabled(!tick1);

    // The interval stays editable only while its auto-restart box is checked. It keeps its value
    // either way and is packed regardless.
    spinBoxAR0->setEnabled(checkBoxAR0->isChecked());
    spinBoxAR1->setEnabled(checkBoxAR1->isChecked());
}

bool Config::CheckAndPack()
{
    // Along with the entries, which carry the access mode now chosen, pack gets the current
    // password and the access mode as read from the unit.
    const ConfigCheck result = m_buffer.pack(currentEntries(), m_password, m_record.snmpMode);
    if (result == ConfigCheck::Passed)
        return true;
    reportBadField(result);
    return false;
}

// Translates the failure into a message, the tool-box page and the field to correct, then shows
// the message and puts the cursor in that field.
void Config::reportBadField(ConfigCheck check)
{
    // QT_TR_NOOP only marks these for translation. The translation happens in tr at the end, so a
    // language change takes effect on the next report.
    static const char* const wrongIp = QT_TR_NOOP("You entered wrong IP address.");
    static const char* const wrongMac = QT_TR_NOOP("You entered wrong MAC address.");
    static const char* const wrongSms = QT_TR_NOOP("You entered wrong SMS number.");
    static const char* const wrongRing = QT_TR_NOOP("You entered wrong Ring number.");
    static const char* const noNumber = QT_TR_NOOP("You have to enter at least one number.");
    struct BadField {
        const char* message;
        int page;
        QLineEdit* field;
    };
    using C = ConfigCheck;
    // Starts with a value, so any ConfigCheck result without a case still reports an IP error on
    // the Network page.
    BadField bad{wrongIp, 0, lineEditN_IP};
    switch (check) {
    case C::Passed:
        return;
    case C::Eth0Ip:
        bad = {wrongIp, 0, lineEditN_IP};
        break;
    case C::Eth0Mask:
        // Note that the Eth1Ip failure points at lineEditN_GW, whose label reads "ETH1 IP
        // address"; the message names a gateway.
        bad = {QT_TR_NOOP("You entered wrong Net Mask  address."), 0, lineEditN_Mask};
        break;
    case C::Eth1Ip:
        bad = {QT_TR_NOOP("You entered wrong Gateway address."), 0, lineEditN_GW};
        break;
    case C::LoginMac:
        bad = {wrongMac, 0, lineEditMacNML};
        break;
    case C::LoginIp:
        bad = {wrongIp, 0, lineEditN_IPL};
        break;
    case C::Eth0Mac:
        bad = {wrongMac, 0, lineEditMac};
        break;
    case C::Relay0Sms1:
        bad = {wrongSms, 1, lineEditG1};
        break;
    case C::Relay0Sms2:
        bad = {wrongSms, 1, lineEditG2};
        break;
    case C::Relay0SmsPair:
        // A pair failure puts the cursor in the first field of its pair.
        bad = {noNumber, 1, lineEditG1};
        break;
    case C::Relay0Ring1:
        bad = {wrongRing, 1, lineEditG3};
        break;
    case C::Relay0Ring2:
        bad = {wrongRing, 1, lineEditG4};
        break;
    case C::Relay0RingPair:
        bad = {noNumber, 1, lineEditG3};
        break;
    case C::Relay1Sms1:
        bad = {wrongSms, 1, lineEditG5};
        break;
    case C::Relay1Sms2:
        bad = {wrongSms, 1, lineEditG6};
        break;
    case C::Relay1SmsPair:
        bad = {noNumber, 1, lineEditG5};
        break;
    case C::Relay1Ring1:
        bad = {wrongRing, 1, lineEditG7};
        break;
    case C::Relay1Ring2:
        bad = {wrongRing, 1, lineEditG8};
        break;
    case C::Relay1RingPair:
        bad = {noNumber, 1, lineEditG7};
        break;
    case C::Dev0Ip:
        bad = {wrongIp, 2, lineEditPIP1};
        break;
    case C::Dev1Ip:
        bad = {wrongIp, 2, lineEditPIP2};
        break;
    case C::Eth1Mask:
        bad = {wrongIp, 0, lineEditE1NM};
        break;
    case C::Eth0Gateway:
        bad = {wrongIp, 0, lineEditE0GW};
        break;
    case C::Eth1Gateway:
        bad = {wrongIp, 0, lineEditE1GW};
        break;
    case C::Eth1Mac:
        bad = {wrongMac, 0, lineEditMac2};
        break;
    }
    m_errorBox->ShowText(tr(bad.message), messageColour(MessageRole::InputError));
    m_errorBox->show();
    // The page must be opened first, or the focused field would sit on a collapsed page out of
    // sight.
    toolBox1->setCurrentIndex(bad.page);
    bad.field->setFocus();
    bad.field->selectAll();
}

// On failure the dialog stays open, with the error shown by reportBadField.
void Config::DoConfigure()
{
    if (CheckAndPack())
        accept();
}

// Copies from m_buffer, which SetData loads and CheckAndPack packs; the widgets themselves are not
// read here.
int Config::GetData(unsigned char* out)
{
    return m_buffer.copyBlock(out);
}

// Depends on no dialog state, m_password included; it only forwards to encodeConfigPassword.
int Config::EncodePassword(QString password, unsigned char* out)
{
    return encodeConfigPassword(password, out);
}

// The new password is held only in m_password and reaches the unit with the next pack. If the
// dialog is cancelled, the old one stays. The result is dropped when this runs from the button's
// clicked signal.
bool Config::ChangePass()
{
    NewPas dialog(this, "newpassword", true, {});
    dialog.SetOldPassword(m_password);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_password = dialog.GetNewPassword();
    return true;
}

// Packs the current form, reporting any bad field, and then re-reads and shows the buffer. If
// packing failed, the edits are still replaced by what m_buffer holds.
void Config::test()
{
    CheckAndPack();
    RawRead();
}
