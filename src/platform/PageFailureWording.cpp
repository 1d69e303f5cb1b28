#include "PageFailureWording.h"

namespace platform {

PageFailureWording WordingFor(PageFailure failure) {
    switch (failure.kind) {
        case PageFailure::Kind::UnusableAddress:
            return {"没有可打开的页面地址", "启动参数或设置中的页面地址为空或无法使用"};
        case PageFailure::Kind::ErrorStatus:
            return {"服务器暂时无法提供此页面", "服务器返回错误 (HTTP " + std::to_string(failure.status) + ")，请稍后重试"};
        case PageFailure::Kind::LoginCancelled:
            return {"需要登录才能打开此页面", "登录已取消，点击重试可重新输入用户名和密码"};
        case PageFailure::Kind::KeepsCrashing:
            return {"页面多次意外终止", "页面反复停止运行，已不再自动重新加载，可点击重试"};
        case PageFailure::Kind::Unreachable: break;
    }
    return {"无法连接到服务器", "请检查网络连接后重试"};
}

}  // namespace platform
