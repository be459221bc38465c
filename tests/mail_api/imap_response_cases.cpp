/*
 * Supplies a fixed table of IMAP server response lines. Each line is paired with the tag of the
 * command being awaited and either the text dump expected from it or "unparsed" when the whole
 * line must be refused. Helpers in the anonymous namespace build cases too long or repetitive to
 * write out: a thousand-number SEARCH, body structures nested to a chosen depth with their
 * matching dumps, and FETCH records that carry one odd address or one odd body part. MakeCases
 * gathers everything into one vector in RFC 3501 section order. ImapResponseCases builds that
 * vector on its first call and returns a const reference to the same table on every later call.
 */
#include "tests/mail_api/imap_response_cases.h"

namespace {

// "* SEARCH 1 3 5 ... 1999" and its set, "1,3,5,...,1999".
ImapResponseCase LongSearch()
{
    // The response line starts with the bare word, and each number is then appended after a single
    // blank, which is the spacing the plain SEARCH cases use.
    std::string line = "* SEARCH";
    // The expected set is built alongside the line and starts empty, so the first number can be
    // told apart and written without a leading comma.
    std::string set;
    // Odd numbers from 1 to 1999 give 1000 values, and no two of them are adjacent, so the dump
    // can never fold a pair into an a:b run as it folds "2 3 4" elsewhere. The set therefore lists
    // every number, and the finished line is 4453 characters long: 5, 45, 450 and 500 numbers of
    // one to four digits, each after a blank, plus the 8-character prefix.
    for (int n = 1; n < 2000; n += 2) {
        // Adding the char ' ' to the std::string from std::to_string yields a std::string, so the
        // blank is prepended as text; n=1 gives "* SEARCH 1" and n=3 gives "* SEARCH 1 3".
        line += ' ' + std::to_string(n);
        // After n=1 the set is "1". At n=3 it is no longer empty, so a comma goes in first and the
        // set becomes "1,3".
        set += (set.empty() ? "" : ",") + std::to_string(n);
    }
    // The three values follow the order of the table's entries: tag "0001", the long line, and
    // "search " plus the set, the same form as "search 2,84,882".
    return {"0001", line, "search " + set};
}

// A body structure of one text part inside `depth` multiparts, and its dump.
std::string Nested(int depth)
{
    // The innermost text part has size 1 and line count 1, which NestedDump renders as size=1 and
    // lines=1; the raw string keeps its quotes without escapes.
    std::string body = R"(("text" "plain" NIL NIL NIL "7bit" 1 1))";
    // Each pass wraps the whole structure as the only child of a multipart with subtype "mixed",
    // so depth counts multiparts only. Nested(0) is the bare part, and Nested(1) is (("text" ... 1
    // 1) "mixed").
    for (int i = 0; i < depth; ++i)
        body = "(" + body + R"( "mixed"))";
    // At depth 63 the result opens 64 parentheses before "text", one per multipart plus one for
    // the part itself, and the 64-deep case adds one more that must be refused.
    return body;
}

// Builds the dump that must come out of Nested(depth) with the same number of wrappers. The two
// functions have to change together, because the 63-deep case compares the dump byte for byte.
std::string NestedDump(int depth)
{
    // The innermost dump matches the text/plain dumps written out elsewhere in the table, and its
    // single blanks are the dump's separators.
    std::string dump = R"((3 text/plain size=1 id=null desc=null enc="7bit" lines=1))";
    // Each wrapper adds a "0 multipart/mixed" prefix and one closing parenthesis, so NestedDump(1)
    // is "(0 multipart/mixed (3 text/plain ...))", nesting exactly as the line does.
    for (int i = 0; i < depth; ++i)
        dump = "(0 multipart/mixed " + dump + ")";
    // At depth 63 this also opens 64 parentheses, mirroring the line produced by Nested.
    return dump;
}

// One address of a To list beside an ordinary one, in a record with a UID, flags, a sender
// and message data: the record keeps all of them, and the address as the server sent it.
ImapResponseCase OddAddress(const std::string& address, const std::string& kept)
{
    return {"0001",
            R"(* 7 FETCH (UID 41 FLAGS (\Seen) ENVELOPE (NIL "Noten" (("Ann" NIL "ann" "school.example")) NIL NIL )"
            R"(((NIL NIL "ben" "school.example"))" + address + ") NIL NIL NIL NIL) BODY[] {5}\r\nhello)",
            R"(fetch 7 flags=0x8 - env(null "Noten" from=[Ann<ann@school.example>] sender=- reply=- )"
            "to=[<ben@school.example>," + kept + R"(] cc=- bcc=- null null) uid=41 []<0>="hello")"};
}

// One part of a multipart with a value a content field refuses, beside an ordinary part: the
// field leaves out that value alone.
ImapResponseCase OddPart(const std::string& part, const std::string& kept)
{
    // The line holds message 8 with UID 42, a BODYSTRUCTURE multipart made of a text/plain part
    // with charset us-ascii followed by the given part under subtype "mixed", and then BODY[TEXT]
    // as the quoted "x". The dump puts uid and the [TEXT] section before bs=, unlike their order
    // on the line, and places kept as the second child. For example, a part with subtype
    // "X-FOO/BAR" is kept as "application;name=a.bin", keeping its type and parameters while only
    // the subtype is dropped.
    return {"0001",
            R"(* 8 FETCH (UID 42 BODYSTRUCTURE (("text" "plain" ("charset" "us-ascii") NIL NIL "7bit" 2 1))" + part +
                R"( "mixed") BODY[TEXT] "x"))",
            R"(fetch 8 flags=0x0 - uid=42 [TEXT]<0>="x" bs=(0 multipart/mixed )"
            R"((3 text/plain;charset=us-ascii size=2 id=null desc=null enc="7bit" lines=1) )" +
                kept + ")"};
}

// Builds the table in one braced initializer, calling the helpers above in place so that generated
// cases sit among the literal ones. Being in the anonymous namespace, it is called in this file
// only by the static in ImapResponseCases.
std::vector<ImapResponseCase> MakeCases()
{
    // Each entry holds the awaited tag, one server line, and the expected dump or "unparsed". Tags
    // compare without regard to case, as "A001" against "a001 ok" shows, while a different tag
    // ("0002") or a tagged PREAUTH or BYE is refused. An empty awaited tag makes a line that
    // starts with a blank read as tagged. Non-ASCII and control bytes sit in ordinary literals as
    // \x escapes, spliced between raw strings, because R"(...)" processes no escapes. Raw strings
    // whose text contains )" use the f delimiter instead.
    std::vector<ImapResponseCase> cases = {
        // ---- status responses (RFC 3501 section 7.1)
        {"", "* OK IMAP4rev1 Service Ready", R"(status OK code=0 name="" d1=0 text="IMAP4rev1 Service Ready")"},
        {"0001", "* OK [ALERT] System going down", R"(status OK code=2 name="ALERT" d1=0 text="System going down")"},
        {"0001", "0001 OK [READ-WRITE] SELECT completed",
         R"(status OK tagged code=8 name="READ-WRITE" d1=0 text="SELECT completed")"},
        {"0001", "0002 OK [READ-WRITE] SELECT completed", "unparsed"},
        {"A001", "a001 ok lower case tag", R"(status OK tagged code=0 name="" d1=0 text="lower case tag")"},
        {"0001", "0001 NO [TRYCREATE] Mailbox doesn't exist",
         R"(status NO tagged code=9 name="TRYCREATE" d1=0 text="Mailbox doesn't exist")"},
        {"0001", "0001 BAD command unknown or arguments invalid",
         R"(status BAD tagged code=0 name="" d1=0 text="command unknown or arguments invalid")"},
        {"0001", "0001 PREAUTH not a tagged status", "unparsed"},
        {"0001", "0001 BYE not a tagged status", "unparsed"},
        {"", "* PREAUTH IMAP4rev1 server logged in as Smith",
         R"(status PREAUTH code=0 name="" d1=0 text="IMAP4rev1 server logged in as Smith")"},
        {"0001", "* BYE Autologout; idle for too long",
         R"(status BYE code=0 name="" d1=0 text="Autologout; idle for too long")"},
        {"0001", "* NO Disk is 98% full, please delete unnecessary data",
         R"(status NO code=0 name="" d1=0 text="Disk is 98% full, please delete unnecessary data")"},
        {"0001", "* BAD Empty command line", R"(status BAD code=0 name="" d1=0 text="Empty command line")"},
        {"0001", "0001 NO [BADCHARSET (UTF-8 US-ASCII)] Charset not supported",
         R"(status NO tagged code=3 name="BADCHARSET" d1=[UTF-8,US-ASCII] text="Charset not supported")"},
        {"0001", "0001 NO [BADCHARSET] Charset not supported",
         R"(status NO tagged code=3 name="BADCHARSET" d1=- text="Charset not supported")"},
        {"0001", "0001 NO [BADCHARSET UTF-8] not a list", "unparsed"},
        {"0001", R"(* OK [PERMANENTFLAGS (\Deleted \Seen \*)] Limited)",
         R"(status OK code=6 name="PERMANENTFLAGS" d1=0x2c d2=- text="Limited")"},
        {"0001", R"(* OK [PERMANENTFLAGS (\answered $Junk \* \Recent)] Flags permitted.)",
         R"(status OK code=6 name="PERMANENTFLAGS" d1=0x21 d2=[$Junk,\Recent] text="Flags permitted.")"},
        {"0001", "* OK [PERMANENTFLAGS ()] No permanent flags permitted",
         R"(status OK code=6 name="PERMANENTFLAGS" d1=0x0 d2=- text="No permanent flags permitted")"},
        {"0001", R"(* OK [PERMANENTFLAGS \Seen] x)", "unparsed"},
        {"0001", "* OK [UIDNEXT 4392] Predicted next UID",
         R"(status OK code=10 name="UIDNEXT" d1=4392 text="Predicted next UID")"},
        {"0001", "* OK [UIDVALIDITY 3857529045] UIDs valid",
         R"(status OK code=11 name="UIDVALIDITY" d1=3857529045 text="UIDs valid")"},
        {"0001", "* OK [UNSEEN 12] Message 12 is first unseen",
         R"(status OK code=12 name="UNSEEN" d1=12 text="Message 12 is first unseen")"},
        {"0001", "* OK [UIDVALIDITY 4294967295] largest",
         R"(status OK code=11 name="UIDVALIDITY" d1=4294967295 text="largest")"},
        {"0001", "* OK [UIDVALIDITY 4294967296] too large", "unparsed"},
        {"0001", "* OK [UIDNEXT] no number", R"(status OK code=10 name="UIDNEXT" d1=0 text="no number")"},
        {"0001", "* OK [CAPABILITY IMAP4rev1 STARTTLS AUTH=PLAIN] ready",
         R"(status OK code=4 name="CAPABILITY" d1=[IMAP4rev1,STARTTLS,AUTH=PLAIN] text="ready")"},
        {"0001", "* OK [PARSE] Bad header", R"(status OK code=5 name="PARSE" d1=0 text="Bad header")"},
        {"0001", "0001 OK [READ-ONLY] EXAMINE completed",
         R"(status OK tagged code=7 name="READ-ONLY" d1=0 text="EXAMINE completed")"},
        {"0001", "* OK [X-UNKNOWN-CODE some argument] text after",
         R"(status OK code=1 name="X-UNKNOWN-CODE" d1="some argument" text="text after")"},
        {"0001", "* OK [HIGHESTMODSEQ 715194045007] Highest",
         R"(status OK code=1 name="HIGHESTMODSEQ" d1="715194045007" text="Highest")"},
        {"0001", "* OK [ALERT]no blank", R"(status OK code=2 name="ALERT" d1=0 text="no blank")"},
        {"0001", "* OK [ALERT not closed", R"(status OK code=0 name="" d1=0 text="[ALERT not closed")"},
        {"0001", "0001 OK ", R"(status OK tagged code=0 name="" d1=0 text="")"},
        {"0001", "* OK", "unparsed"},
        {"0001", "* OKAY fine", "unparsed"},
        {"0001", "* MAYBE later", "unparsed"},
        // ---- UIDPLUS (RFC 4315 section 3)
        {"A003", "A003 OK [APPENDUID 38505 3955] APPEND completed",
         R"(status OK tagged code=13 name="APPENDUID" d1=38505 d3=3955 text="APPEND completed")"},
        {"A004", "A004 OK [COPYUID 38505 304,319:320 3956:3958] Done",
         R"(status OK tagged code=14 name="COPYUID" d1=38505 d2=304,319:320 d3=3956:3958 text="Done")"},
        {"0001", "0001 OK [APPENDUID 1 4294967295] largest",
         R"(status OK tagged code=13 name="APPENDUID" d1=1 d3=4294967295 text="largest")"},
        {"0001", "0001 OK [APPENDUID 38505 4294967296] x", "unparsed"},
        {"0001", "0001 OK [APPENDUID 38505 0] x", "unparsed"},
        {"0001", "0001 OK [APPENDUID 38505 1:*] x", "unparsed"},
        {"0001", "0001 OK [APPENDUID 38505] x", "unparsed"},
        {"0001", "0001 OK [APPENDUID UIDVALIDITY 3955] x", "unparsed"},
        {"0001", "0001 OK [COPYUID 38505 304] x", "unparsed"},
        {"0001", "0001 OK [COPYUID 38505 304;305 3956] x", "unparsed"},
        // ---- continuation requests
        {"0001", "+", R"(continuation code=0 name="" d1=0 text="")"},
        {"0001", "+ ", R"(continuation code=0 name="" d1=0 text="")"},
        {"0001", "+ Ready for additional command text",
         R"(continuation code=0 name="" d1=0 text="Ready for additional command text")"},
        // RFC 2195's challenge
        {"0001", "+ PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+",
         R"(continuation code=0 name="" d1=0 text="PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+")"},
        {"0001", R"(+ [PERMANENTFLAGS (\Seen kw)] go)",
         R"(continuation code=6 name="PERMANENTFLAGS" d1=0x8 d2=[kw] text="go")"},
        {"0001", "+ [UIDNEXT 5] go", R"(continuation code=10 name="UIDNEXT" d1=5 text="go")"},
        {"0001", "+ [APPENDUID 38505 3955] go", R"(continuation code=13 name="APPENDUID" d1=0 d3=- text="go")"},
        {"0001", "+ [BADCHARSET (X)] go", R"(continuation code=3 name="BADCHARSET" d1=- text="go")"},
        {"0001", "+OK", "unparsed"},
        // ---- CAPABILITY (section 7.2.1)
        {"0001", "* CAPABILITY IMAP4rev1 STARTTLS AUTH=GSSAPI LOGINDISABLED",
         "capability [IMAP4rev1,STARTTLS,AUTH=GSSAPI,LOGINDISABLED]"},
        {"0001", "* capability imap4rev1  literal+ ", "capability [imap4rev1,literal+]"},
        {"0001", "* CAPABILITY ", "capability -"},
        {"0001", "* CAPABILITY", "unparsed"},
        {"0001", "* CAPABILITYX", "unparsed"},
        // ---- LIST and LSUB (sections 7.2.2, 7.2.3)
        {"0001", R"(* LIST (\Noselect) "/" ~/Mail/foo)", R"(list attrs=0x1 others=- delim=/ mailbox="~/Mail/foo")"},
        {"0001", R"(* LIST (\Noselect \HasChildren) "/" foo)", R"(list attrs=0x101 others=- delim=/ mailbox="foo")"},
        {"0001", R"(* LIST (\HasNoChildren \Marked \NoInferiors \Subscribed) "." "Noten &AMQ-")",
         R"(list attrs=0x212 others=[\Subscribed] delim=. mailbox="Noten Ä")"},
        {"0001", R"(* LIST (\Unmarked) NIL INBOX)", R"(list attrs=0x3 others=- delim=NIL mailbox="INBOX")"},
        {"0001", R"(* LIST () nil INBOX)", R"(list attrs=0x0 others=- delim=NIL mailbox="INBOX")"},
        {"0001", R"(* LIST () "\\" "a\\b \"c\"")", R"(list attrs=0x0 others=- delim=\ mailbox="a\b "c"")"},
        {"0001", R"(* LIST () "/" "&Jjo-!")", "list attrs=0x0 others=- delim=/ mailbox=\"\xe2\x98\xba!\""},
        {"0001", R"(* LIST () "/" "a&-b")", R"(list attrs=0x0 others=- delim=/ mailbox="a&b")"},
        // an "&" left unencoded opens a run that never closes: no name is made up from it
        {"0001", R"(* LIST () "/" Tom&Jerry)", "unparsed"},
        {"0001", R"(* LIST () "/" "Tom&-Jerry")", R"(list attrs=0x0 others=- delim=/ mailbox="Tom&Jerry")"},
        {"0001", "* LIST () \"/\" {11}\r\nNoten &AMQ-", R"(list attrs=0x0 others=- delim=/ mailbox="Noten Ä")"},
        {"0001", "* LIST () \"/\" {3}\r\na\r\n", "unparsed"},
        {"0001", R"(* LIST () "/" "&*-")", "unparsed"},
        {"0001", R"(* LIST () "/" "&Jjo-&AMQ-")", "unparsed"},
        {"0001", "* LIST () \"/\" \"a\x01\"", "unparsed"},
        {"0001", R"(* LIST () "//" foo)", "unparsed"},
        {"0001", R"(* LIST () "" foo)", "unparsed"},
        {"0001", R"(* LIST () / foo)", "unparsed"},
        {"0001", R"(* LIST (\Noselect "/" foo)", "unparsed"},
        {"0001", R"(* LIST \Noselect "/" foo)", "unparsed"},
        {"0001", R"(* LIST () "/")", "unparsed"},
        {"0001", R"(* LIST () "/" )", "unparsed"},
        {"0001", "* LIST ()\"/\" foo", "unparsed"},
        {"0001", R"(* LSUB () "." #news.comp.mail.misc)",
         R"(lsub attrs=0x0 others=- delim=. mailbox="#news.comp.mail.misc")"},
        // ---- STATUS (section 7.2.4)
        {"0001", "* STATUS blurdybloop (MESSAGES 231 UIDNEXT 44292)",
         R"(status-items "blurdybloop" 231 -1 44292 -1 -1)"},
        {"0001", R"(* STATUS "Noten &AMQ-" (MESSAGES 2 RECENT 1 UIDNEXT 7 UIDVALIDITY 1700000000 UNSEEN 0))",
         R"(status-items "Noten Ä" 2 1 7 1700000000 0)"},
        {"0001", "* STATUS {5}\r\nINBOX (unseen 3)", R"(status-items "INBOX" -1 -1 -1 -1 3)"},
        {"0001", "* STATUS INBOX ()", R"(status-items "INBOX" -1 -1 -1 -1 -1)"},
        {"0001", "* STATUS INBOX (MESSAGES 1 HIGHESTMODSEQ 7 UNSEEN 9)", R"(status-items "INBOX" 1 -1 -1 -1 9)"},
        {"0001", "* STATUS INBOX (MESSAGES 4294967296)", "unparsed"},
        {"0001", "* STATUS INBOX (MESSAGES 1x)", "unparsed"},
        {"0001", "* STATUS INBOX (MESSAGES)", "unparsed"},
        {"0001", "* STATUS INBOX (MESSAGES 1", "unparsed"},
        {"0001", "* STATUS INBOX MESSAGES 1", "unparsed"},
        {"0001", "* STATUS INBOX (", "unparsed"},
        {"0001", "* STATUS INBOX", "unparsed"},
        // ---- SEARCH (section 7.2.5)
        {"0001", "* SEARCH", "search -"},
        {"0001", "* SEARCH 2 84 882", "search 2,84,882"},
        {"0001", "* SEARCH 10 2 3 4 3", "search 2:4,10"},
        {"0001", "* SEARCH 4294967295 1", "search 1,4294967295"},
        LongSearch(),
        // blanks after the word and after the last number, as some servers send them, and
        // runs of blanks between numbers, are passed over
        {"0001", "* SEARCH ", "search -"},
        {"0001", "* SEARCH   ", "search -"},
        {"0001", "* SEARCH 61 62 63 ", "search 61:63"},
        {"0001", "* SEARCH 2 84 882   ", "search 2,84,882"},
        {"0001", "* SEARCH  2  3", "search 2:3"},
        {"0001", "* SEARCH 4294967296", "unparsed"},
        {"0001", "* SEARCH 0", "unparsed"},
        {"0001", "* SEARCH 0 ", "unparsed"},
        {"0001", "* SEARCH 2x", "unparsed"},
        {"0001", "* SEARCH 2x ", "unparsed"},
        {"0001", "* SEARCH 3 five", "unparsed"},
        {"0001", "* SEARCH 3 five ", "unparsed"},
        {"0001", "* SEARCH five", "unparsed"},
        {"0001", "* SEARCH 3 \t", "unparsed"},
        {"0001", "* SEARCH\t3", "unparsed"},
        {"0001", "* SEARCHES 1", "unparsed"},
        {"0001", "* SEARCHES ", "unparsed"},
        // ---- FLAGS (section 7.2.6)
        {"0001", R"(* FLAGS (\Answered \Flagged \Deleted \Seen \Draft))", "flags 0x1f -"},
        {"0001", R"(* FLAGS (\Seen \Recent \* $Forwarded))", R"(flags 0x8 [\Recent,\*,$Forwarded])"},
        {"0001", "* FLAGS ()", "flags 0x0 -"},
        {"0001", R"(* FLAGS \Seen)", "unparsed"},
        {"0001", R"(* FLAGS(\Seen))", "unparsed"},
        // ---- message status (section 7.3, 7.4)
        {"0001", "* 172 EXISTS", "exists 172"},
        {"0001", "* 1 RECENT", "recent 1"},
        {"0001", "* 44 EXPUNGE", "expunge 44"},
        {"0001", "* 4294967295 exists", "exists 4294967295"},
        {"0001", "* 4294967296 EXISTS", "unparsed"},
        {"0001", "* 172EXISTS", "unparsed"},
        {"0001", "* 172", "unparsed"},
        {"0001", "* 5 WHATEVER", "unparsed"},
        // ---- FETCH (section 7.4.2), RFC 3501's examples first
        {"0001", R"(* 12 FETCH (FLAGS (\Seen) UID 4827313))", "fetch 12 flags=0x8 - uid=4827313"},
        {"0001", R"(* 23 FETCH (FLAGS (\Seen \Recent $Forwarded) RFC822.SIZE 44827))",
         "fetch 23 flags=0x28 [$Forwarded] size=44827"},
        {"0001",
         R"f(* 12 FETCH (FLAGS (\Seen) INTERNALDATE "17-Jul-1996 02:44:25 -0700" RFC822.SIZE 4286 ENVELOPE ("Wed, 17 Jul 1996 02:23:25 -0700 (PDT)" "IMAP4rev1 WG mtg summary and minutes" (("Terry Gray" NIL "gray" "cac.washington.edu")) (("Terry Gray" NIL "gray" "cac.washington.edu")) (("Terry Gray" NIL "gray" "cac.washington.edu")) ((NIL NIL "imap" "cac.washington.edu")) ((NIL NIL "minutes" "CNRI.Reston.VA.US")("John Klensin" NIL "KLENSIN" "MIT.EDU")) NIL NIL "<B27397-0100000@cac.washington.edu>") BODY ("TEXT" "PLAIN" ("CHARSET" "US-ASCII") NIL NIL "7BIT" 3028 92)))f",
         R"f(fetch 12 flags=0x8 - env("Wed, 17 Jul 1996 02:23:25 -0700 (PDT)" "IMAP4rev1 WG mtg summary and minutes" )f"
         R"(from=[Terry Gray<gray@cac.washington.edu>] sender=[Terry Gray<gray@cac.washington.edu>] )"
         R"(reply=[Terry Gray<gray@cac.washington.edu>] to=[<imap@cac.washington.edu>] )"
         R"(cc=[<minutes@CNRI.Reston.VA.US>,John Klensin<KLENSIN@MIT.EDU>] bcc=- null "<B27397-0100000@cac.washington.edu>") )"
         R"(idate="17-Jul-1996 02:44:25 -0700" size=4286 body=(3 TEXT/PLAIN;CHARSET=US-ASCII size=3028 id=null desc=null enc="7BIT" lines=92))"},
        // a group: only the members with mailbox and host
        {"0001",
         R"(* 1 FETCH (ENVELOPE (NIL "Noten" NIL NIL NIL ((NIL NIL "Klasse 7b" NIL)(NIL NIL "ben" "example.test")(NIL NIL NIL NIL)) NIL NIL NIL NIL)))",
         R"(fetch 1 flags=0x0 - env(null "Noten" from=- sender=- reply=- to=[<ben@example.test>] cc=- bcc=- null null))"},
        // the envelope's texts are the server's bytes, encoded words and all; the names in its
        // addresses and the body's texts are decoded
        {"0001",
         R"(* 13 FETCH (ENVELOPE ("Mon, 7 Feb 1994 21:52:25 -0800" "=?ISO-8859-1?Q?Zeugnis_f=FCr_7b?=" (("=?ISO-8859-1?Q?J=F6rg?=" NIL "joerg" "example.test")) NIL NIL NIL NIL NIL "<=?utf-8?Q?a?=@x>" "<m=?utf-8?B?w6Q=?=1@x>") BODY ("text" "plain" NIL NIL "=?ISO-8859-1?Q?Zeugnis_f=FCr?=" "7bit" 3 1)))",
         R"(fetch 13 flags=0x0 - env("Mon, 7 Feb 1994 21:52:25 -0800" "=?ISO-8859-1?Q?Zeugnis_f=FCr_7b?=" )"
         "from=[J\xc3\xb6rg<joerg@example.test>] sender=- reply=- to=- cc=- bcc=- \"<=?utf-8?Q?a?=@x>\" "
         R"("<m=?utf-8?B?w6Q=?=1@x>") body=(3 text/plain size=3 id=null desc="Zeugnis f)"
         "\xc3\xbc"
         R"(r" enc="7bit" lines=1))"},
        // an address is the server's bytes: what reads as an encoded word in its mailbox is
        // part of it, and decoded it would forge another sender (a line break, a field of its
        // own, a direction mark); the name beside it is decoded
        {"0001",
         R"(* 16 FETCH (ENVELOPE (NIL NIL (("=?utf-8?q?Boss?=" NIL "=?utf-8?q?boss=40school.example=0D=0ABcc:_x?=" "evil.example")) NIL NIL (("=?utf-8?b?QW5u?=" NIL "=?utf-8?b?4oCuYW5u?=" "school.example")) NIL NIL NIL NIL)))",
         R"(fetch 16 flags=0x0 - env(null null from=[Boss<=?utf-8?q?boss=40school.example=0D=0ABcc:_x?=@evil.example>] )"
         R"(sender=- reply=- to=[Ann<=?utf-8?b?4oCuYW5u?=@school.example>] cc=- bcc=- null null))"},
        // parameters in the pieces of RFC 2231 are one parameter each, under its own name,
        // joined and decoded as a part's own fields give them
        {"0001",
         R"(* 17 FETCH (BODYSTRUCTURE ("application" "pdf" ("NAME*1" "name.pdf" "name*0" "long ") NIL NIL "base64" 100 NIL ("attachment" ("filename*0*" "utf-8''%C3%89l" "size" "3" "filename*1*" "%C3%A8ve.pdf")) NIL NIL)))",
         R"(fetch 17 flags=0x0 - bs=(1 application/pdf;NAME=long name.pdf size=100 id=null desc=null enc="base64" )"
         "ext(md5=null disp=attachment;filename=\xc3\x89l\xc3\xa8ve.pdf;size=3 lang=- loc=null))"},
        {"0001",
         R"(* 14 FETCH (BODY ("message" "rfc822" NIL NIL NIL "7bit" 300 ("=?utf-8?Q?Mon?=, 7 Feb 1994" "=?utf-8?Q?=C3=A4?=" NIL NIL NIL NIL NIL NIL NIL NIL) ("text" "plain" NIL NIL NIL "7bit" 5 1) 12)))",
         R"(fetch 14 flags=0x0 - body=(2 message/rfc822 size=300 id=null desc=null enc="7bit" )"
         R"(env("=?utf-8?Q?Mon?=, 7 Feb 1994" "=?utf-8?Q?=C3=A4?=" from=- sender=- reply=- to=- cc=- bcc=- null null) )"
         R"((3 text/plain size=5 id=null desc=null enc="7bit" lines=1) lines=12))"},
        // message data and sections by reference, literals and NIL
        {"0001", "* 2 FETCH (BODY[HEADER.FIELDS (SUBJECT)] {14}\r\nSubject: x\r\n\r\n UID 9)",
         R"(fetch 2 flags=0x0 - uid=9 [HEADER.FIELDS (SUBJECT)]<0>="Subject: x)" "\r\n\r\n\""},
        {"0001", "* 3 FETCH (BODY[]<0> {5}\r\nabcde BODY[1] NIL RFC822.HEADER \"H\")",
         R"(fetch 3 flags=0x0 - header="H" []<0>="abcde" [1]<0>=null)"},
        {"0001", "* 4 FETCH (RFC822 {3}\r\nabc RFC822.TEXT NIL)", R"(fetch 4 flags=0x0 - rfc822="abc")"},
        // quoted message data comes unescaped
        {"0001", R"f(* 15 FETCH (BODY[1] "a\"b\\c" RFC822 "x\\y" RFC822.HEADER "h\"" RFC822.TEXT "plain"))f",
         R"f(fetch 15 flags=0x0 - rfc822="x\y" header="h"" text="plain" [1]<0>="a"b\c")f"},
        // a multipart with full extension data in both parts and its own
        {"0001",
         R"(* 5 FETCH (BODYSTRUCTURE (("text" "plain" ("charset" "us-ascii") "<id1@x>" "Noten" "7bit" 10 1 "md5a" ("inline" NIL) "de" "loc1")("text" "html" NIL NIL NIL "quoted-printable" 20 2 NIL NIL ("de" "en") "loc2") "alternative" ("boundary" "b1") NIL "en" "locm")))",
         R"(fetch 5 flags=0x0 - bs=(0 multipart/alternative;boundary=b1 )"
         R"((3 text/plain;charset=us-ascii size=10 id="id1@x" desc="Noten" enc="7bit" lines=1 ext(md5="md5a" disp=inline lang=[de] loc="loc1")) )"
         R"((3 text/html size=20 id=null desc=null enc="quoted-printable" lines=2 ext(md5=null disp=- lang=[de,en] loc="loc2")) )"
         R"(ext(md5=null disp=- lang=[en] loc="locm")))"},
        // multiparts inside a multipart
        {"0001",
         R"(* 5 FETCH (BODY ((("text" "plain" NIL NIL NIL "7bit" 1 1)("text" "html" NIL NIL NIL "7bit" 2 1) "alternative")("image" "png" NIL NIL NIL "base64" 3) "mixed")))",
         R"(fetch 5 flags=0x0 - body=(0 multipart/mixed (0 multipart/alternative )"
         R"((3 text/plain size=1 id=null desc=null enc="7bit" lines=1) (3 text/html size=2 id=null desc=null enc="7bit" lines=1)) )"
         R"((1 image/png size=3 id=null desc=null enc="base64")))"},
        // extension data that ends after MD5: the defaults
        {"0001", R"(* 6 FETCH (BODYSTRUCTURE ("application" "pdf" NIL NIL NIL "base64" 100 "md5")))",
         R"(fetch 6 flags=0x0 - bs=(1 application/pdf size=100 id=null desc=null enc="base64" ext(md5="md5" disp=- lang=- loc=null)))"},
        // body extensions after the location (RFC 3501 allows them) are skipped
        {"0001", R"(* 7 FETCH (BODYSTRUCTURE ("text" "plain" NIL NIL NIL "7bit" 1 1 NIL NIL NIL "loc" 5 ("x" (1 NIL)))))",
         R"(fetch 7 flags=0x0 - bs=(3 text/plain size=1 id=null desc=null enc="7bit" lines=1 ext(md5=null disp=- lang=- loc="loc")))"},
        {"0001", R"f(* 7 FETCH (BODYSTRUCTURE ("text" "plain" NIL NIL NIL "7bit" 1 1 NIL NIL NIL "loc" (1 2)"x")))f", "unparsed"},
        // lists among them nest as deep as body structures, not one more
        {"0001",
         R"(* 7 FETCH (BODYSTRUCTURE ("text" "plain" NIL NIL NIL "7bit" 1 1 NIL NIL NIL "loc" )" +
             std::string(63, '(') + "1" + std::string(63, ')') + "))",
         R"(fetch 7 flags=0x0 - bs=(3 text/plain size=1 id=null desc=null enc="7bit" lines=1 ext(md5=null disp=- lang=- loc="loc")))"},
        {"0001",
         R"(* 7 FETCH (BODYSTRUCTURE ("text" "plain" NIL NIL NIL "7bit" 1 1 NIL NIL NIL "loc" )" +
             std::string(64, '(') + "1" + std::string(64, ')') + "))",
         "unparsed"},
        // BODY carries no extension data
        {"0001", R"(* 8 FETCH (BODY ("text" "plain" NIL NIL NIL "7bit" 1 1 NIL)))", "unparsed"},
        // a message/rfc822 part with its envelope and body
        {"0001",
         R"(* 9 FETCH (BODY ("message" "rfc822" NIL NIL NIL "7bit" 300 (NIL "inner" NIL NIL NIL NIL NIL NIL NIL NIL) ("text" "plain" NIL NIL NIL "7bit" 5 1) 12)))",
         R"(fetch 9 flags=0x0 - body=(2 message/rfc822 size=300 id=null desc=null enc="7bit" )"
         R"(env(null "inner" from=- sender=- reply=- to=- cc=- bcc=- null null) (3 text/plain size=5 id=null desc=null enc="7bit" lines=1) lines=12))"},
        // one value the library's checks refuse costs that value, never the record
        OddAddress("(\"J\xc3\xb6rg\" NIL \"j\xc3\xb6rg\" \"school.example\")",
                   "J\xc3\x83\xc2\xb6rg<j\xc3\x83\xc2\xb6rg@school.example>"),
        OddAddress(R"((NIL NIL "ann..lee" "school.example"))", "<ann..lee@school.example>"),
        OddAddress(R"((NIL NIL "ann." "school.example"))", "<ann.@school.example>"),
        OddAddress(R"((NIL NIL "undisclosed" ".MISSING-HOST-NAME."))", "<undisclosed@.MISSING-HOST-NAME.>"),
        OddAddress(R"(("Nobody" NIL "" "school.example"))", "Nobody<@school.example>"),
        OddAddress(R"((NIL NIL "ann" ""))", "<ann@>"),
        OddAddress(R"((NIL NIL "ann lee" "school.example"))", "<ann lee@school.example>"),
        OddPart(R"(("application" "X-FOO/BAR" ("name" "a.bin") NIL NIL "base64" 4))",
                R"((1 application;name=a.bin size=4 id=null desc=null enc="base64"))"),
        OddPart(R"(("text" "" ("charset" "utf-8") NIL NIL "7bit" 3 1))",
                R"((3 text;charset=utf-8 size=3 id=null desc=null enc="7bit" lines=1))"),
        OddPart(R"(("te xt" "plain" ("charset" "utf-8") NIL NIL "7bit" 3))",
                R"((1 ;charset=utf-8 size=3 id=null desc=null enc="7bit"))"),
        OddPart("(\"text\" \"plain\" (\"a b\" \"1\" \"charset\" \"utf-8\" \"bo\x9d\" \"2\") NIL NIL \"7bit\" 3 1)",
                R"((3 text/plain;charset=utf-8 size=3 id=null desc=null enc="7bit" lines=1))"),
        OddPart(R"(("application" "pdf" NIL NIL NIL "base64" 4 NIL ("attach ment" ("file name" "x" "filename" "a.pdf")) NIL))",
                R"((1 application/pdf size=4 id=null desc=null enc="base64" ext(md5=null disp=;filename=a.pdf lang=- loc=null)))"),
        // grammar errors leave the line unparsed
        {"0001", R"(* 10 FETCH FLAGS (\Seen))", "unparsed"},
        {"0001", R"(* 10 FETCH (FLAGS (\Seen) UID 4)x)", "unparsed"},
        {"0001", R"(* 10 FETCH (FLAGS (\Seen)  UID 4))", "unparsed"},
        {"0001", R"(* 10 FETCH (UNKNOWN 4))", "unparsed"},
        {"0001", R"(* 10 FETCH (BODY[1 NIL))", "unparsed"},
        {"0001", R"(* 10 FETCH (BODY[1]<x> NIL))", "unparsed"},
        {"0001", R"(* 10 FETCH (BODY[1]<0 NIL))", "unparsed"},
        {"0001", R"(* 10 FETCH (BODY[1]NIL))", "unparsed"},
        {"0001", R"(* 10 FETCH (BODYSTRUCTURE ("text" "plain" ("a") NIL NIL "7bit" 1 1)))", "unparsed"},
        {"0001", R"(* 10 FETCH (ENVELOPE (NIL NIL NIL NIL NIL NIL NIL NIL NIL)))", "unparsed"},
        // body structures nest 63 multiparts deep around a part, not one more
        {"0001", "* 10 FETCH (BODY " + Nested(63) + ")", "fetch 10 flags=0x0 - body=" + NestedDump(63)},
        {"0001", "* 10 FETCH (BODY " + Nested(64) + ")", "unparsed"},
        // ---- what is not a response
        {"0001", "", "unparsed"},
        {"0001", "*", "unparsed"},
        {"0001", "*OK x", "unparsed"},
        {"0001", "* ", "unparsed"},
        {"0001", "garbage", "unparsed"},
        {"0001", "0001", "unparsed"},
        {"", " OK empty tag", R"(status OK tagged code=0 name="" d1=0 text="empty tag")"},
    };
    // Several groups above probe the same edges. Each number read as 32-bit unsigned passes at
    // 4294967295 and is refused at 4294967296. Each {N} literal must equal the byte count after
    // its CRLF, as {11} does for "Noten &AMQ-". SEARCH results are sorted, deduplicated and folded
    // into runs, so "10 2 3 4 3" dumps as "2:4,10". STATUS items that are absent or unknown print
    // as -1 in a fixed order, so MESSAGES 1 and UNSEEN 9 around HIGHESTMODSEQ give "1 -1 -1 -1 9".
    return cases;
}

} // namespace

// Gives every caller the same immutable table. The reference stays valid until the program ends,
// because it names a function-local static.
const std::vector<ImapResponseCase>& ImapResponseCases()
{
    // Since C++11 a function-local static is initialized exactly once, even when first calls race
    // on several threads. MakeCases therefore runs a single time and later calls skip this line;
    // if it threw, the next call would try again.
    static const std::vector<ImapResponseCase> cases = MakeCases();
    return cases;
}
