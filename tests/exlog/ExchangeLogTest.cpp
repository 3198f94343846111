// The log's rows as the engine leaves them: tries, events, the value text,
// the trend's points, the hidden password, the CSV line and the line's name.
#include "abi/ConnectionTypes.h"
#include "abi/MessageKinds.h"
#include "exlog/ExchangeLog.h"
#include "exlog/LineText.h"
#include "exlog/LogCsv.h"
#include "exlog/LogTime.h"
#include "params/ParamCatalogue.h"

#include <gtest/gtest.h>

using namespace exlog;

namespace {

// Drives the log by hand through the calls that make up one exchange, then reads the rows and
// trend points back. The order matters: BeginExchange opens the exchange, transport messages may
// come inside it, EndRoundTrip closes the wire part and AddExchange turns the facts into a row. A
// transport message outside an exchange becomes an event row instead. The later tests check the
// text helpers on their own, with rows and connection blocks filled in directly.
ExchangeFacts Read(uint16_t parameter, std::string answer, const params::DeviceValues* values) {
    ExchangeFacts facts;
    facts.line = "COM3 9600";
    facts.address = 1;
    facts.parameter = parameter;
    // Each piece has an explicit length, since a plain literal would end at its first zero byte.
    // Parameter 8 gives 66 00 08 00 04; the cast keeps only the low byte of the number.
    facts.request = std::string("f\0", 2) + static_cast<char>(parameter) + std::string("\0\x04", 2);
    facts.answer = std::move(answer);
    facts.result = kResultOk;
    facts.values = values;
    return facts;
}

TEST(ExchangeLog, CountsTheTriesReportedInsideOneExchange) {
    ExchangeLog log;
    log.BeginExchange();
    // True means the message was taken into the running exchange and added no row; false means it
    // became an event.
    EXPECT_TRUE(log.OnTransportMessage("Попытка 2 из 3", kMsgProgress, 2, "COM3 9600"));
    EXPECT_TRUE(log.OnTransportMessage("Попытка 3 из 3", kMsgProgress, 3, "COM3 9600"));
    // The count follows the number in the message, not how many messages came: starting from one
    // try, counting these three would give 4.
    EXPECT_TRUE(
        log.OnTransportMessage("Попытка 3 из 3", kMsgProgress, 3, "COM3 9600"));  // repeated
    log.EndRoundTrip();
    log.AddExchange(Read(8, "\x01\x66\x01\x15", nullptr));
    log.BeginExchange();  // the next exchange starts from one try again
    log.EndRoundTrip();
    log.AddExchange(Read(7, "\x01\x66\x01\x01", nullptr));
    // After the exchange a progress message is an event of its own.
    EXPECT_FALSE(log.OnTransportMessage("Линия открыта", kMsgProgress, 0, "COM3 9600"));

    const std::vector<LogRow> rows = log.Rows().Rows(0, 10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].tries, 3);
    EXPECT_EQ(rows[1].tries, 1);
    EXPECT_EQ(rows[2].kind, RowKind::Event);
    EXPECT_EQ(rows[2].result, "Линия открыта");
    EXPECT_EQ(rows[2].line, "COM3 9600");
}

TEST(ExchangeLog, EventsOfTheLineAreRowsAndLossesAreFailures) {
    struct Case {
        uint32_t kind;
        bool failed;
    };
    for (const Case c :
         {Case{kMsgInformation, false}, Case{kMsgError, true}, Case{kMsgLineLost, true},
          Case{kMsgModemResult, false}, Case{kMsgLinkState, false}, Case{kMsgLineClosed, false}}) {
        SCOPED_TRACE(c.kind);
        // A fresh log for each kind keeps its event at row 0.
        ExchangeLog log;
        EXPECT_FALSE(log.OnTransportMessage("текст", c.kind, 0, "модем 5551234"));
        const std::optional<LogRow> row = log.Rows().Row(0);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->failed, c.failed);
        EXPECT_EQ(row->kind, RowKind::Event);
    }
}

TEST(ExchangeLog, ValuesComeFromTheWindowsTextAndCodeReadsFeedTheTrend) {
    ExchangeLog log;
    log.SetValueText([](const params::DeviceValues& v, uint16_t parameter) {
        // The question mark would show up in the row if the log asked for another parameter.
        return parameter == params::kAdcCode ? std::to_string(static_cast<int>(v.adcCode)) : "?";
    });
    params::DeviceValues values;
    values.flow = 2.5f;
    values.adcCode = 1234;
    log.BeginExchange();
    log.EndRoundTrip();
    // The answer's data bytes are mere dots, so the 1234 in the row and in the trend can only come
    // from the values handed over.
    log.AddExchange(Read(params::kAdcCode, "\x01\x66\x04....", &values));
    // The failed read carries the same usable values, so the single trend point shows that a
    // failure is kept out even when values are there.
    ExchangeFacts failed = Read(params::kAdcCode, "", &values);
    failed.failed = true;
    failed.result = "Нет ответа";
    log.BeginExchange();
    log.EndRoundTrip();
    log.AddExchange(failed);

    EXPECT_EQ(log.Rows().Row(0)->value, "1234");
    EXPECT_EQ(log.Rows().Row(1)->value, "");  // an error has no value
    const std::vector<TrendPoint> points = log.Trend().Points(0, INT64_MAX);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_FLOAT_EQ(points[0].flowLs, 2.5f);
    EXPECT_FLOAT_EQ(points[0].code, 1234);
}

TEST(ExchangeLog, ThePasswordsBytesStayOutOfTheLog) {
    ExchangeLog log;
    ExchangeFacts facts = Read(params::kPassword, "\x01\x65\x00", nullptr);
    facts.write = true;
    // Ten bytes go in, and the row keeps the first six; the last four are the password's and are
    // cut off.
    facts.request = std::string("e\0\xB0\0\x04\x04\x0C\0\0\0", 10);
    log.BeginExchange();
    log.EndRoundTrip();
    log.AddExchange(facts);
    EXPECT_EQ(HexText(log.Rows().Row(0)->request), "65 00 B0 00 04 04");
}

TEST(ExchangeLog, NoRowWithoutAnExchangeBegun) {
    ExchangeLog log;
    // Without BeginExchange the facts are dropped, and the end of the rows stays at 0.
    log.AddExchange(Read(8, "", nullptr));
    EXPECT_EQ(log.Rows().End(), 0u);
}

TEST(LogCsv, TheHeaderAndARowAsColumns) {
    EXPECT_EQ(LogCsvHeaderLine(),
              "time,line,address,operation,parameter,name,request_hex,answer_hex,value,result,rtt_"
              "ms,tries\r\n");
    LogRow row;
    row.timeUs = 1'700'000'000'123'456;
    row.line = "TCP 127.0.0.1:50501";
    row.address = 1;
    row.operation = Operation::Read;
    row.parameter = 5;
    row.request = std::string("f\0\x05\0\x04", 5);
    // The last four bytes are the float 2.5, low byte first, and 2.5 l/s * 3.6 gives the 9.0000
    // m³/ч in the value text.
    row.answer = std::string("\x01\x66\x04\x00\x00\x20\x40", 7);
    row.value = "2.5000 л/с, 9.0000 м³/ч";
    row.result = kResultOk;
    row.rttMs = 12.34;
    row.tries = 2;
    // Fields with a comma, here the name and the value, are put in quotes, and 12.34 ms is cut to
    // one decimal. The time goes through DateTimeText on both sides, so the test does not depend
    // on the time zone.
    EXPECT_EQ(LogCsvLine(row),
              DateTimeText(row.timeUs) +
                  ",TCP 127.0.0.1:50501,1,чтение,5,\"Расход, л/с\",66 00 05 00 04,"
                  "01 66 04 00 00 20 40,\"2.5000 л/с, 9.0000 м³/ч\",O.K.,12.3,2\r\n");
    LogRow event;
    event.timeUs = row.timeUs;
    event.kind = RowKind::Event;
    event.line = "модем 5551234";
    event.result = "NO \"CARRIER\"";
    // An event leaves the columns it has no data for empty but keeps their commas, so it has the
    // same twelve columns as a request. Quotes inside a field are doubled.
    EXPECT_EQ(LogCsvLine(event),
              DateTimeText(row.timeUs) + ",модем 5551234,,,,,,,,\"NO \"\"CARRIER\"\"\",,\r\n");
}

TEST(LogTime, ClockAndDateTexts) {
    const int64_t t = NowUs();
    const std::string clock = ClockText(t);
    ASSERT_EQ(clock.size(), 12u);  // hh:mm:ss.mmm
    EXPECT_EQ(clock[2], ':');
    EXPECT_EQ(clock[8], '.');
    // The date takes ten characters and a separator, so the clock starts at offset 11.
    EXPECT_EQ(DateTimeText(t).substr(11), clock);
}

TEST(LineText, EachKindOfLine) {
    struct Case {
        int32_t type, port, speed;
        const char* text1;
        const char* text2;
        const char* expected;
    };
    // A direct line is named by port and speed, a modem line by its second text alone. The last
    // case has port 0 and null texts and must give an empty name.
    for (const Case& c : {Case{kConnectionTcp, 50501, 9600, "127.0.0.1", "", "TCP 127.0.0.1:50501"},
                          Case{kConnectionUdp, 50502, 9600, "127.0.0.1", "", "UDP 127.0.0.1:50502"},
                          Case{kConnectionDirect, 3, 9600, "", "", "COM3 9600"},
                          Case{kConnectionModem, 2, 19200, "ATZ\r\n", "5551234", "модем 5551234"},
                          Case{kConnectionDirect, 0, 0, nullptr, nullptr, ""}}) {
        ConnectParams block{};
        block.type = c.type;
        block.port = c.port;
        block.speed = c.speed;
        block.text1 = c.text1;
        block.text2 = c.text2;
        EXPECT_EQ(LineText(block), c.expected);
    }
}

}  // namespace
