/*
 * Defines the host's memo form, a caption, a wrapping explanatory label and an empty text area,
 * and registers a factory for it with the command router under kMemoFormCode (9100, the code of
 * the demo menu's rsForm entry).
 */
#include "DemoForms.h"

#include "vrelCommandRouter.h"
#include "vrelForm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// A note pad of the session: a form of the application, not of a module.
class TMemoForm : public TVrelForm {
public:
    TMemoForm()
    {
        SetCaption(QStringLiteral("[9100] 작업 메모"));
        SetInitWidth(420);
        SetInitHeight(260);
        // Passing the form as parent makes this the form's own layout, stacking the label above
        // the text area.
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(QStringLiteral("이 화면은 모듈이 아니라 프로그램에 등록된 양식입니다(rsForm)."), this);
        label->setWordWrap(true);
        auto *text = new QPlainTextEdit(this);
        text->setObjectName(QStringLiteral("meMemo"));
        text->setPlaceholderText(QStringLiteral("메모를 적으십시오"));
        layout->addWidget(label);
        layout->addWidget(text);
    }
};

} // namespace

void RegisterDemoForms(TVrelCommandRouter &router)
{
    // Each call of the factory builds a new form with an empty memo.
    router.RegisterForm(kMemoFormCode, []() -> TVrelForm * { return new TMemoForm; });
}
