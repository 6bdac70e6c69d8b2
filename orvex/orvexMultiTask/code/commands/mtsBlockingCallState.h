// The one blocking call of a queued command that its caller may be waiting for.
#pragma once

#include <mtsExecutionResult.h>

#include <atomic>

// A queued command (void, write, void-return, write-return) is also one of these: a caller that
// waits for its queued call finds it through the command and learns from it whether the call ran,
// was dropped, or may be given up. A command clone serves one user, who has at most one blocking
// call outstanding; a further blocking call is refused until the previous one is finished.
//
//   caller:   Begin (before the call is posted) ... Cancel (the post was refused)
//                                               ... Withdraw (gave up waiting; succeeds only while
//                                                   the provider has not taken the call)
//   provider: Take (about to run or drop the call; false when its caller gave up) ... Finish
//
// The outcome is stored before the call is marked finished (release), so a caller that sees the
// call finished (acquire) reads the outcome the provider left, and the provider is done with the
// caller's objects by then. The provider raises its finished event after Finish: a caller woken
// by a raise that is not its own (its call not finished) simply waits on.
class mtsBlockingCallState
{
public:
    mtsBlockingCallState(void) = default;
    mtsBlockingCallState(const mtsBlockingCallState &) = delete;
    mtsBlockingCallState & operator=(const mtsBlockingCallState &) = delete;

    // Caller: a new blocking call; false while the previous one is not finished.
    bool BeginBlockingCall(void) {
        int expected = IDLE;
        return State.compare_exchange_strong(expected, PENDING, std::memory_order_acq_rel);
    }
    // Caller: the call begun never reached the provider.
    void CancelBlockingCall(void) {
        State.store(IDLE, std::memory_order_release);
    }
    // Caller: gives up a call that the provider has not taken yet; false when the provider has
    // taken it (it is running, or done).
    bool WithdrawBlockingCall(void) {
        int expected = PENDING;
        return State.compare_exchange_strong(expected, WITHDRAWN, std::memory_order_acq_rel);
    }
    bool BlockingCallFinished(void) const {
        return State.load(std::memory_order_acquire) == IDLE;
    }
    // what the provider left: the execution's answer once it ran, or why it was dropped
    mtsExecutionResult GetBlockingCallOutcome(void) const {
        return static_cast<mtsExecutionResult::Enum>(Outcome.load(std::memory_order_relaxed));
    }

    // Provider: true when the caller still waits, and the call must be finished; false, and the
    // state is idle again, when the caller gave up.
    bool TakeBlockingCall(void) {
        int expected = PENDING;
        if (State.compare_exchange_strong(expected, RUNNING, std::memory_order_acq_rel)) {
            return true;
        }
        State.store(IDLE, std::memory_order_release);
        return false;
    }
    // Provider: the taken call ran with the given answer, or was dropped with the given reason.
    void FinishBlockingCall(mtsExecutionResult outcome) {
        Outcome.store(outcome.GetResult(), std::memory_order_relaxed);
        State.store(IDLE, std::memory_order_release);
    }

private:
    enum { IDLE, PENDING, RUNNING, WITHDRAWN };
    std::atomic<int> State{IDLE};
    std::atomic<int> Outcome{mtsExecutionResult::RESULT_UNDEFINED};
};
