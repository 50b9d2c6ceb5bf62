// PayResultViewController: the "支付结果" screen. Posts
// TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION when it is dismissed, which the
// wallet, top-up and bath-card pages observe.
//
// Ownership: shared, pushed by whoever shows it. Thread: main.
#pragma once

inline constexpr const char* TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION =
    "TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION";
