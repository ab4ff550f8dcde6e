// Screen 9103: its constructor fails, as a screen does whose data cannot be
// opened.
#include "vrelForm.h"
#include "vrelModule.h"

#include <stdexcept>

class TBrokenForm : public TVrelForm {
    Q_OBJECT

public:
    TBrokenForm()
    {
        resize(200, 100);
        throw std::runtime_error("재고 데이터베이스를 열 수 없습니다");
    }
};

VREL_SCREEN_MODULE(TBrokenForm, "broken", "1.0.0.0")

#include "BrokenForm.moc"
