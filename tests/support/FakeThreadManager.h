#pragma once

// Registers the job runner's stand-in for Qt Quick tests, FakeThreadManager.qml beside this file, as the
// "ThreadManager" singleton (each engine gets a fresh one), and "LocalEventLoop", in which its calls wait
// when a test asks them to.
void registerFakeThreadManager();
