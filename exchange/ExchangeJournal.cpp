// The engine's side of the exchange log: what one request, its answer and
// the transport's messages leave in it. Kept apart from the request path so
// that path only calls in here.
#include "abi/RequestLetters.h"
#include "exchange/AnswerCodeText.h"
#include "exchange/CExchange.h"
#include "exlog/LineText.h"
#include "params/ParamCatalogue.h"
#include "params/ValueText.h"

#include <algorithm>

namespace {

constexpr const char* kAnswerNotAccepted = "Ответ не принят";

// A zero or negative length gives an empty string. Cast to size_t, a negative one would become a
// huge count.
std::string Bytes(const uint8_t* data, int32_t length) {
    if (length <= 0) return {};
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
}

}  // namespace

// The two journal calls enclose only the transport call, so the round trip ends before the error
// text is fetched. The failure text is kept in journalFailure_ because LogTransaction reads it
// later, when the exchange was not delivered.
int32_t CExchange::TimedExchange(ITransport& transport, const ExchangeParams& block) {
    journal_.BeginExchange();
    const int32_t result = transport.Exchange(block);
    journal_.EndRoundTrip();
    if (result != 0) {
        const char* reason = transport.GetErrorText();
        journalFailure_ = reason ? reason : "";
    }
    return result;
}

// Returns accepted unchanged, so a caller can log and pass on the result in one statement.
bool CExchange::LogTransaction(bool delivered, bool accepted) {
    exlog::ExchangeFacts facts;
    facts.line = exlog::LineText(GetLastConnectParams());
    facts.address = values_.NetAddress();
    facts.write = RequestCommand == kCommandWrite;
    facts.parameter = CurrentParam;
    facts.request = Bytes(RequestBuffer.data(), RequestLength);
    // An undelivered exchange counts as 0 bytes, so whatever the buffer still holds is not logged
    // as its answer. A longer length is cut to the buffer size.
    const int32_t answered = delivered ? std::min(AnswerLength, kBufferSize) : 0;
    facts.answer = Bytes(AnswerBuffer.data(), answered);
    // The code is the third byte, so an answer of 2 bytes is not taken as an error code even with
    // the bit set.
    const bool errorCode = answered >= 3 && (AnswerBuffer[1] & kAnswerErrorBit) != 0;
    facts.failed = !accepted || errorCode;
    if (!delivered)
        facts.result = journalFailure_;
    else if (errorCode)
        facts.result =
            "код " + params::FormatInt(AnswerBuffer[2]) + ": " + AnswerCodeText(AnswerBuffer[2]);
    else
        facts.result = accepted ? exlog::kResultOk : kAnswerNotAccepted;
    // Declared outside the if because facts keeps a pointer to it, which must stay valid until
    // AddExchange and ReportOutcome have run.
    params::DeviceValues values;
    if (accepted) {
        values = values_.Values();
        facts.values = &values;
    }
    journal_.AddExchange(facts);
    ReportOutcome(facts, delivered, accepted, errorCode);
    return accepted;
}

void CExchange::ReportOutcome(const exlog::ExchangeFacts& facts, bool delivered, bool accepted,
                              bool errorCode) {
    RequestOutcome outcome;
    outcome.param = facts.parameter;
    outcome.write = facts.write;
    outcome.jobKind = JobKind;
    outcome.delivered = delivered;
    outcome.accepted = accepted;
    outcome.errorCode = errorCode ? AnswerBuffer[2] : 0;
    outcome.result = facts.result;
    // The value starts at index 6, after the header BuildRequest writes: a RequestLength of 7
    // gives one sent byte.
    if (facts.write && facts.parameter != params::kPassword && RequestLength > 6)
        outcome.sent.assign(RequestBuffer.begin() + 6, RequestBuffer.begin() + RequestLength);
    outcome.before = values_.SavedValues();
    outcome.after = values_.Values();
    outcome.address = facts.address;
    outcome.line = facts.line;
    RequestDone(outcome);
}

bool CExchange::LogTransportMessage(const std::string& text, uint32_t kind, int32_t value) {
    return journal_.OnTransportMessage(text, kind, value, exlog::LineText(GetLastConnectParams()));
}
