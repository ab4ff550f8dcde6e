// The demo users of VrelHost: a user directory (an SQLite file) with users in
// different user groups, so that each sees another part of the demo menu.
// `make host` makes it in the build tree on first run:
//
//   vrelhost_demousers build/demo-users.db
//
// The groups: 1 관리자 (everything), 2 영업 (customers and links), 3 조회
// (the customer list only); examples/host/Brenvik.INI names them.
#pragma once

#include "vrelUserDirectory.h"

#include <QString>
#include <vector>

struct TDemoUser {
    QString Login;
    QString Name;
    quint16 Groups;
    bool Enabled;
    QString Password; // a demo's: written in the README for everyone to try
};

// The demo users: admin (관리자), kim (영업), lee (조회) and park (disabled).
const std::vector<TDemoUser> &DemoUsers();

// Adds the demo users to the directory `connection`, which is made when it
// does not exist. False, without touching it, when it has users already.
// Raises the directory's errors.
bool WriteDemoUsers(const QString &connection, TVrelPasswordCost cost = TVrelPasswordCost::Default());
