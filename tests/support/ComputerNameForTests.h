#pragma once

#include <QString>

namespace testsupport {

// Plays another computer for platform::computerName (the permitted-computer check) while alive.
class ComputerNameForTests {
public:
    explicit ComputerNameForTests(const QString& name);
    ~ComputerNameForTests();
    ComputerNameForTests(const ComputerNameForTests&) = delete;
    ComputerNameForTests& operator=(const ComputerNameForTests&) = delete;
};

} // namespace testsupport
