#pragma once
// The up-down control of a dialog ("spin" in a template): two arrow buttons beside a number
// field, its buddy, which the dialog builder makes the control written just before the spin.
// An arrow steps the buddy's number by one within the range: the buddy's text read as an
// unsigned decimal number (a text that does not read as one counts as the range's bottom),
// moved, kept within [lower, upper] and written back. The field itself stays free text: what
// is typed into it is the owner's to read and correct.
//
// User-interface thread only.
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QToolButton;

namespace gui {

class SpinButton : public QWidget {
    Q_OBJECT

public:
    explicit SpinButton(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy) { buddy_ = buddy; }
    QLineEdit* Buddy() const { return buddy_; }
    // lower <= upper; the other way round, the two are swapped.
    void SetRange(std::int64_t lower, std::int64_t upper);
    std::int64_t Lower() const { return lower_; }
    std::int64_t Upper() const { return upper_; }
    // What an arrow does: the buddy's number moved by delta, kept in range and written back.
    void Step(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QLineEdit> buddy_;
    QToolButton* up_;
    QToolButton* down_;
    std::int64_t lower_ = 0;
    std::int64_t upper_ = 100;
};

}  // namespace gui
