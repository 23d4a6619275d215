#pragma once
#include <qcoro/qcorotask.h>

// Whether the network is reachable: a DNS lookup of the reachability host (a setting).
QCoro::Task<bool> checkInternet();
