// SPDX-License-Identifier: MIT
#include "bench/corpus.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace torvel::bench {

namespace {

using std::string_view;

// splitmix64: tiny, fast and the same on every platform, so corpora are reproducible.
class Rng {
 public:
  // The whole sequence follows from `start` alone, so one seed always yields the same draws and,
  // through MakeCorpus, the same corpus text.
  explicit Rng(std::uint64_t start) : state_(start) {}
  // The state only ever advances by a fixed odd step; the two multiply-and-xorshift rounds
  // scramble a copy of it, so neighbouring states still give unrelated outputs.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // True with probability `p`.
  bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }
  // A whole number from `lo` to `hi`, both included.
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
  // Uniform choice of one element; the span must hold at least one item, as Int(0, size - 1) sizes
  // the range from it.
  template <class T>
  const T& Pick(std::span<const T> items) {
    // Int(0, size - 1) gives each index the same chance, apart from the tiny modulo bias of Int.
    return items[static_cast<std::size_t>(Int(0, static_cast<int>(items.size()) - 1))];
  }
  // An index into `weights`, each chosen in proportion to its weight.
  std::size_t Weighted(std::span<const int> weights) {
    // Draws r in [0, total) and subtracts weights until r falls inside one. With kTypeWeights
    // (total 100) and r = 50: 50 >= 45, so r becomes 5 and i becomes 1; 5 < 9, so index 1 (BOOK)
    // is returned. Weights must be non-negative and sum to at least one.
    int total = 0;
    for (int w : weights) total += w;
    int r = Int(0, total - 1);
    std::size_t i = 0;
    while (r >= weights[i]) r -= weights[i++];
    return i;
  }
  // `k` distinct indices below `n`, in random order.
  std::vector<std::size_t> Sample(std::size_t n, std::size_t k) {
    // Partial Fisher-Yates shuffle: slot i is swapped with a random slot from i to n - 1, so the
    // first k slots end up as k distinct indices in random order. k must not exceed n. Example: n
    // = 4, k = 2 may give {3, 0}.
    std::vector<std::size_t> all(n);
    for (std::size_t i = 0; i < n; ++i) all[i] = i;
    // Next() % (n - i) picks from the slots not yet fixed; slots before i are never touched again,
    // which keeps the picks distinct.
    for (std::size_t i = 0; i < k; ++i) std::swap(all[i], all[i + Next() % (n - i)]);
    all.resize(k);
    return all;
  }

 private:
  // Advanced only by Next; every helper draws through it, so the order of calls decides every
  // value.
  std::uint64_t state_;
};

// Two views into string literals, for (family, given), (letter, replacement) and (name, city)
// tables; the literals outlive every use.
struct Pair {
  string_view first, second;
};

// RIS type tags. Record::type indexes this, kBibTeXTypes, kCslTypes in AppendCslJson and kRefTypes
// in AppendEndNoteXml, so all four must keep the same eight types in the same order.
constexpr auto kTypes = std::to_array<string_view>({"JOUR", "BOOK", "CHAP", "CONF", "THES", "RPRT", "NEWS", "ELEC"});
// Weights summing to 100, one per kTypes entry: JOUR is drawn 45 times in 100 on average, ELEC 5.
constexpr auto kTypeWeights = std::to_array<int>({45, 9, 10, 16, 5, 5, 5, 5});
// BibTeX entry types in kTypes order; NEWS (index 6) is written as an article too.
constexpr auto kBibTeXTypes = std::to_array<string_view>(
    {"article", "book", "incollection", "inproceedings", "phdthesis", "techreport", "article", "misc"});
// Weighted returns 0 to 7 and MakeRecord adds one, so a record has 1 to 8 authors: 20 in 100 have
// one, 22 have two, down to 4 with eight.
constexpr auto kAuthorWeights = std::to_array<int>({20, 22, 20, 13, 9, 7, 5, 4});
// BibTeX month names, indexed by month - 1; AppendBibTeX writes them bare, without braces or
// quotes.
constexpr auto kMonths =
    std::to_array<string_view>({"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"});
// Includes multi-byte UTF-8 letters, an apostrophe and family names of several words, which
// KeyName, Initials and the TeX accent replacement each handle differently.
constexpr auto kFamilies = std::to_array<string_view>(
    {"Smith",      "Johnson",       "Brown",    "Taylor",   "Anderson",  "Thomas",  "Moore",  "Martin",
     "Clark",      "Lewis",         "Walker",   "Young",    "Allen",     "King",    "Wright", "Scott",
     "Green",      "Baker",         "Adams",    "Hill",     "Campbell",  "Roberts", "Carter", "Evans",
     "Turner",     "Rossi",         "Russo",    "Bianchi",  "Schmidt",   "Fischer", "Weber",  "Wagner",
     "Novak",      "Horvat",        "Kowalski", "Nowak",    "Jansen",    "Visser",  "Petrov", "Ivanova",
     "Silva",      "Santos",        "Garcia",   "Lopez",    "Kim",       "Park",    "Nguyen", "Tran",
     "Singh",      "Kumar",         "Patel",    "Chen",     "Wang",      "Liu",     "Zhang",  "Tanaka",
     "Sato",       "O'Brien",       "Müller",   "Sørensen", "Jørgensen", "Łukasik", "Wróbel", "Dvořák",
     "Gómez",      "Núñez",         "Bélanger", "Lefèvre",  "Öztürk",    "Çelik",   "Šimić",  "Håkansson",
     "de la Cruz", "Van den Broeck"});
// Some given names are hyphenated or start with a non-ASCII letter, which changes what Initials
// can extract.
constexpr auto kGivens = std::to_array<string_view>(
    {"James",   "Mary",   "John",   "Patricia", "Robert", "Jennifer",   "Michael", "Linda",  "David",  "Barbara",
     "Richard", "Susan",  "Joseph", "Sarah",    "Daniel", "Karen",      "Paul",    "Nancy",  "Mark",   "Lisa",
     "Anna",    "Maria",  "Marco",  "Giulia",   "Hans",   "Katrin",     "Jan",     "Eva",    "Pieter", "Sanne",
     "Olga",    "Dmitri", "Ana",    "Pedro",    "Carlos", "Lucia",      "Min-jun", "Ji-woo", "Wei",    "Li",
     "Hiroshi", "Yuki",   "Arjun",  "Priya",    "Emeka",  "Amara",      "José",    "Zoë",    "Søren",  "Łucja",
     "Jürgen",  "Hélène", "Björn",  "François", "Agnès",  "Małgorzata", "Dóra",    "Ingrid", "Tomás",  "Aiko"});
// Family and given names in CJK script; MakePerson takes a pair whole for about 3 records in 100,
// and KeyName finds no ASCII letter in them.
constexpr auto kCjkNames = std::to_array<Pair>({{"王", "小明"},
                                                {"李", "娜"},
                                                {"張", "偉"},
                                                {"陈", "静"},
                                                {"田中", "花子"},
                                                {"佐藤", "健"},
                                                {"山本", "美咲"},
                                                {"刘", "洋"}});
// MakePerson indexes this with Int(0, 17), so the string must keep exactly 18 letters.
constexpr string_view kInitials = "ABCDEFGHJKLMNPRSTW";
// UTF-8 letters and their TeX brace forms; BibNames applies them, in this order, to the names of
// records with texAccents set. Letters not listed stay as UTF-8.
constexpr auto kTexAccents = std::to_array<Pair>({{"ü", "{\\\"u}"},
                                                  {"ö", "{\\\"o}"},
                                                  {"é", "{\\'e}"},
                                                  {"è", "{\\`e}"},
                                                  {"ø", "{\\o}"},
                                                  {"ł", "{\\l}"},
                                                  {"ó", "{\\'o}"},
                                                  {"ñ", "{\\~n}"}});
// Title parts for MakeTitle and MakeAbstract; every adjective begins with an ASCII capital, which
// MakeAbstract relies on to lower-case the first letter.
constexpr auto kAdjectives = std::to_array<string_view>(
    {"Adaptive", "Robust", "Scalable", "Bayesian", "Distributed", "Comparative", "Longitudinal", "Sparse", "Efficient",
     "Probabilistic", "Hierarchical", "Multi-scale", "Rapid", "Quantitative", "Spatial", "Temporal", "Nonlinear",
     "Stochastic", "Integrated"});
// Used for titles, abstracts, keywords, URL paths and DOIs; the DOI keeps the first four
// characters, and every noun here has at least four.
constexpr auto kNouns =
    std::to_array<string_view>({"estimation", "inference", "learning", "modelling", "analysis", "control", "detection",
                                "segmentation", "retrieval", "synthesis", "optimisation", "sampling", "assessment",
                                "prediction", "reconstruction", "classification", "measurement", "simulation"});
// Topics appear in titles, abstracts and keywords; some hold non-ASCII letters.
constexpr auto kTopics = std::to_array<string_view>(
    {"soil microbial communities", "urban heat islands", "graph neural networks", "coastal sediment transport",
     "protein folding", "labour market outcomes", "wind turbine wakes", "early childhood literacy",
     "power grid stability", "river basin hydrology", "medieval trade routes", "sleep quality in adolescents",
     "coral reef recovery", "the Zürich housing market", "rural healthcare in Kraków province",
     "São Paulo transit ridership", "naïve Bayes classifiers"});
// MakeTitle places these as " using X data", always between spaces, which is the form AppendBibTeX
// looks for when it braces them.
constexpr auto kAcronyms = std::to_array<string_view>({"DNA", "MRI", "GPS", "COVID-19", "LiDAR", "RNA", "GDP", "EU"});
// Appended after ": ", the colon at which a chapter's book title is cut in MakeRecord.
constexpr auto kSubtitles = std::to_array<string_view>(
    {"a systematic review", "evidence from panel data", "a case study", "methods and applications",
     "lessons from two decades", "an open dataset", "a randomised controlled trial", "results of a national survey"});
// One journal name contains '&', which BibTeX escapes as \& and XmlText as &amp;.
constexpr auto kJournals = std::to_array<string_view>(
    {"Journal of Applied Ecology", "Computational Linguistics Review", "Annals of Statistical Science",
     "International Journal of Hydrology", "Journal of Urban Studies", "Medical Imaging Letters",
     "Energy Systems Research", "Soil Biology & Biochemistry"});
// Newspapers for NEWS records, whose page is a section letter and number.
constexpr auto kNewspapers = std::to_array<string_view>(
    {"The Morning Herald", "Daily Courier", "Le Quotidien du Soir", "Süddeutsche Abendblatt"});
// Containers for CONF records, written as booktitle in BibTeX.
constexpr auto kConferences =
    std::to_array<string_view>({"Proceedings of the International Conference on Data Engineering",
                                "Proceedings of the Annual Meeting on Computational Methods",
                                "Workshop on Environmental Sensing", "European Symposium on Robotics"});
// Publisher and city pairs; one publisher contains '&', so its BibTeX value is always braced.
constexpr auto kPublishers = std::to_array<Pair>({{"Springer", "Berlin"},
                                                  {"Elsevier", "Amsterdam"},
                                                  {"Wiley", "Hoboken"},
                                                  {"Oxford University Press", "Oxford"},
                                                  {"Taylor & Francis", "London"},
                                                  {"MIT Press", "Cambridge"},
                                                  {"Presses Universitaires", "Québec"},
                                                  {"De Gruyter", "Göttingen"}});
// University and city pairs: CONF records and abstracts use the city, THES records the whole pair,
// and MEDLINE affiliation lines the name.
constexpr auto kUniversities = std::to_array<Pair>({{"University of Oslo", "Oslo"},
                                                    {"ETH Zürich", "Zürich"},
                                                    {"University of Toronto", "Toronto"},
                                                    {"Uniwersytet Łódzki", "Łódź"},
                                                    {"Kyoto University", "Kyoto"},
                                                    {"University of Melbourne", "Melbourne"}});
// Publisher and city pairs for RPRT records.
constexpr auto kAgencies = std::to_array<Pair>({{"National Institute of Standards", "Gaithersburg"},
                                                {"Environmental Protection Office", "Copenhagen"},
                                                {"World Health Research Council", "Geneva"}});
// Host names for ELEC record URLs.
constexpr auto kSites =
    std::to_array<string_view>({"www.example.org", "data.example.net", "blog.example.com", "docs.example.io"});
// English fills six of nine slots, so Pick gives it two times in three; MEDLINE keeps only the
// first three letters.
constexpr auto kLanguages = std::to_array<string_view>(
    {"English", "English", "English", "English", "English", "English", "German", "French", "Polish"});

// Lets the call sites pass a std::array without naming its element type or size.
template <class T, std::size_t N>
const T& Pick(Rng& rng, const std::array<T, N>& items) {
  return rng.Pick(std::span<const T>(items));
}

// An owning copy, so a view can be joined with + to std::string pieces.
std::string Str(string_view s) { return std::string(s); }

// Formats into a 128-byte buffer: longer results are truncated to 127 characters, far above any
// format used here.
std::string Format(const char* format, auto... args) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

// One name as the writers print it, mostly "family, given".
struct Person {
  std::string family, given;
};

// One generated reference that every Append* writer reads; empty string fields mean "absent" and
// the writers skip them.
struct Record {
  // Index into kTypes and the other type tables in the same order.
  std::size_t type = 0;
  // 1-based position in the corpus; its remainders choose format variants (journal tag, bare year,
  // month number, trailing comma, affiliation lines), and index 1 opens the JSON and XML
  // documents.
  int index = 0;
  std::vector<Person> authors, editors;
  std::string title;
  // day is from 1 to 28 when present, valid in every month.
  int year = 0, month = 0, day = 0;  // day 0: none
  // Start and end page as text; types without pages clear both, and NEWS keeps a section-style
  // start with no end.
  std::string sp, ep;
  // Drawn per record: TeX accents in BibTeX names, quoted rather than braced BibTeX values where
  // allowed, and word wrap of titles and abstracts.
  bool texAccents = false, quoted = false, wrap = false;
  std::vector<std::string> keywords;
  std::string abstract, language;
  std::string container, volume, issue, issn, publisher, city, edition, thesis, number, url, accessed, isbn, doi;
};

// About 3 records in 100 get a CJK pair as is; otherwise a given name, with an initial half the
// time (such as "Anna K."), and a family name. The given name is drawn before the family name, and
// that order is part of the seeded sequence.
Person MakePerson(Rng& rng) {
  if (rng.Chance(0.03)) {
    const auto& n = Pick(rng, kCjkNames);
    return {Str(n.first), Str(n.second)};
  }
  std::string given = Str(Pick(rng, kGivens));
  // The index Int(0, 17) matches the 18 letters of kInitials.
  if (rng.Chance(0.5)) given += Format(" %c.", kInitials[static_cast<std::size_t>(rng.Int(0, 17))]);
  return {Str(Pick(rng, kFamilies)), given};
}

// Adjective, noun and topic, then an optional acronym clause (30 in 100) and optional subtitle (50
// in 100), for example "Robust inference of protein folding using MRI data: a case study".
std::string MakeTitle(Rng& rng) {
  std::string title = Str(Pick(rng, kAdjectives)) + " " + Str(Pick(rng, kNouns)) + " of " + Str(Pick(rng, kTopics));
  if (rng.Chance(0.3)) title += " using " + Str(Pick(rng, kAcronyms)) + " data";
  if (rng.Chance(0.5)) title += ": " + Str(Pick(rng, kSubtitles));
  return title;
}

// Two to four of four fixed sentences in random order, filled from the tables and from `year`.
std::string MakeAbstract(Rng& rng, int year) {
  const std::string topic = Str(Pick(rng, kTopics));
  std::string adjective = Str(Pick(rng, kAdjectives));
  // Lower-cases an ASCII capital by offset; this holds because every adjective begins with A to Z.
  adjective[0] = static_cast<char>(adjective[0] - 'A' + 'a');
  const std::string noun = Str(Pick(rng, kNouns));
  const std::string city = Str(Pick(rng, kUniversities).second);
  // The collection period starts 2 to 9 years before `year` and the sentence ends it at year - 1.
  const int from = year - rng.Int(2, 9), percent = rng.Int(3, 40);
  const std::string sentences[] = {"We study " + topic + " with " + adjective + " " + noun + " methods.",
                                   "All code and data are released openly.",
                                   "Data were collected in " + city + " between " + std::to_string(from) + " and " +
                                       std::to_string(year - 1) + ", then cleaned and merged.",
                                   "Results show a " + std::to_string(percent) + " per cent gain over earlier " + noun +
                                       " baselines, at lower cost."};
  std::string text;
  // Sample returns distinct indices, so no sentence repeats; the count is drawn before the sample.
  for (std::size_t i : rng.Sample(4, static_cast<std::size_t>(rng.Int(2, 4)))) {
    if (!text.empty()) text += ' ';
    text += sentences[i];
  }
  return text;
}

// Every value comes from the one shared Rng in a fixed order of draws; adding, removing or
// reordering a draw changes this record and every one after it, and so the corpus sizes the
// benchmarks report.
Record MakeRecord(Rng& rng, int index) {
  Record r;
  r.type = rng.Weighted(kTypeWeights);
  const string_view ty = kTypes[r.type];
  r.index = index;
  // Theses have one author; other types take 1 to 8 from kAuthorWeights.
  const int authors = ty == "THES" ? 1 : static_cast<int>(rng.Weighted(kAuthorWeights)) + 1;
  for (int i = 0; i < authors; ++i) r.authors.push_back(MakePerson(rng));
  r.title = MakeTitle(rng);
  r.year = rng.Int(1975, 2024);
  r.month = rng.Int(1, 12);
  // Half the records have no day; writers then leave the day out of their dates.
  r.day = rng.Chance(0.5) ? rng.Int(1, 28) : 0;
  // End page is 1 to 40 pages after the start, so pages never run backwards.
  const int sp = rng.Int(1, 1800);
  r.sp = std::to_string(sp);
  r.ep = std::to_string(sp + rng.Int(1, 40));
  r.texAccents = rng.Chance(0.2);
  r.quoted = rng.Chance(0.25);
  r.wrap = rng.Chance(0.2);
  // Two of the six counts are zero, so about a third of records have no keywords; the rest take 2
  // to 5 distinct entries from the 35 nouns and topics taken together.
  constexpr auto kKeywordCounts = std::to_array<std::size_t>({0, 0, 2, 3, 4, 5});
  for (std::size_t i : rng.Sample(kNouns.size() + kTopics.size(), Pick(rng, kKeywordCounts)))
    r.keywords.push_back(Str(i < kNouns.size() ? kNouns[i] : kTopics[i - kNouns.size()]));
  // The abstract depends on the year, so it must be drawn after it.
  if (rng.Chance(0.35)) r.abstract = MakeAbstract(rng, r.year);
  if (rng.Chance(0.7)) r.language = Str(Pick(rng, kLanguages));

  // Drawn for every type, used or not, which keeps the number of draws before the type branches
  // the same.
  const auto& [publisher, city] = Pick(rng, kPublishers);
  if (ty == "JOUR") {
    r.container = Str(Pick(rng, kJournals));
    r.volume = std::to_string(rng.Int(1, 120));
    r.issue = std::to_string(rng.Int(1, 12));
    // An ISSN-like "NNNN-NNNN": the first half is always four digits, the second is zero-padded.
    r.issn = Format("%04d-%04d", rng.Int(1000, 9999), rng.Int(0, 9999));
  } else if (ty == "NEWS") {
    r.container = Str(Pick(rng, kNewspapers));
    r.city = Str(city);
    // A newspaper section page such as "A7"; clearing ep makes the writers print no range.
    r.sp = "A" + std::to_string(rng.Int(1, 24));
    r.ep.clear();
  } else if (ty == "CHAP") {
    const std::string book = MakeTitle(rng);
    // The book title is the generated title up to its first colon, or all of it when there is
    // none, plus ": a handbook".
    r.container = book.substr(0, book.find(':')) + ": a handbook";
    for (int i = rng.Int(1, 3); i > 0; --i) r.editors.push_back(MakePerson(rng));
    r.publisher = Str(publisher);
    r.city = Str(city);
  } else if (ty == "CONF") {
    r.container = Str(Pick(rng, kConferences));
    // Conference records always name the same publisher and no publisher city; the city is a
    // university's.
    r.publisher = "ACM";
    r.city = Str(Pick(rng, kUniversities).second);
  } else if (ty == "BOOK") {
    r.publisher = Str(publisher);
    r.city = Str(city);
    r.sp.clear();
    r.ep.clear();
    // The empty edition leaves a third of books without an edition field.
    constexpr auto kEditions = std::to_array<string_view>({"", "2", "3rd"});
    r.edition = Str(Pick(rng, kEditions));
  } else if (ty == "THES") {
    const auto& university = Pick(rng, kUniversities);
    r.publisher = Str(university.first);
    r.city = Str(university.second);
    r.thesis = "PhD thesis";
    r.sp.clear();
    r.ep.clear();
  } else if (ty == "RPRT") {
    const auto& agency = Pick(rng, kAgencies);
    r.publisher = Str(agency.first);
    r.city = Str(agency.second);
    // Report numbers look like "TR-<year>-042", the last part zero-padded to three digits.
    r.number = Format("TR-%d-%03d", r.year, rng.Int(1, 999));
  } else {  // ELEC
    // The index in the path makes each web page's URL distinct.
    r.url = "https://" + Str(Pick(rng, kSites)) + "/" + Str(Pick(rng, kNouns)) + "/" + std::to_string(index);
    // AppendCslJson reads this back at fixed offsets 0, 5 and 8, so the "YYYY/MM/DD" layout must
    // stay.
    r.accessed = Format("2024/%02d/%02d", rng.Int(1, 12), rng.Int(1, 28));
    r.sp.clear();
    r.ep.clear();
  }
  // ISBN-like numbers only for books, chapters and proceedings.
  if (ty == "BOOK" || ty == "CHAP" || ty == "CONF")
    r.isbn = Format("978-%d-%04d-%04d-%d", rng.Int(0, 9), rng.Int(0, 9999), rng.Int(0, 9999), rng.Int(0, 9));
  // Six in ten of the remaining types get a DOI; NEWS and ELEC never do.
  if (ty != "NEWS" && ty != "ELEC" && rng.Chance(0.6))
    r.doi = Format("10.%d/%.4s.%d.%d", rng.Int(1000, 9999), Pick(rng, kNouns).data(), r.year, index);
  return r;
}

// Characters, not bytes, count towards a line's width.
std::size_t Width(string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Greedy word wrap: no line passes `columns` unless one word does; each line starts at column
// `base` (what precedes the text), every line after the first with `indent`.
std::string WrapWords(string_view text, std::size_t columns, string_view indent, std::size_t base) {
  std::string out;
  std::size_t lineWidth = base, start = 0;
  while (start < text.size()) {
    auto end = text.find(' ', start);
    if (end == string_view::npos) end = text.size();
    const string_view word = text.substr(start, end - start);
    // lineWidth > base means the line already holds a word, so the first word of a line is always
    // placed even when too wide.
    if (lineWidth > base && lineWidth + 1 + Width(word) > columns) {
      out += '\n';
      out += indent;
      // The indent is written but lineWidth goes back to `base`; the caller's `base` is assumed to
      // match the indent width, as AddMedline's 6 matches its six blanks.
      lineWidth = base;
    } else if (lineWidth > base) {
      out += ' ';
      ++lineWidth;
    }
    out += word;
    lineWidth += Width(word);
    // Skips the space just found; at the end of the text this passes size() and ends the loop.
    start = end + 1;
  }
  return out;
}

// Wrapped at 70 columns when the record says so.
std::string Wrapped(const Record& r, const std::string& text, string_view indent) {
  // Continuation lines get `indent`; unwrapped records keep the whole value on one line.
  return r.wrap ? WrapWords(text, 70, indent, 0) : text;
}

// One RIS line: the two-letter tag, two blanks, a dash and a blank, as in "TY  - JOUR".
void AddLine(std::string& out, string_view tag, string_view value) {
  out += tag;
  out += "  - ";
  out += value;
  out += '\n';
}

// Writes TY first and ER last, as a RIS record needs; journals use JO for odd indices and T2
// otherwise, so both tags occur.
void AppendRis(std::string& out, const Record& r) {
  AddLine(out, "TY", kTypes[r.type]);
  for (const auto& a : r.authors) AddLine(out, "AU", a.family + ", " + a.given);
  AddLine(out, "TI", Wrapped(r, r.title, "      "));
  if (!r.container.empty()) AddLine(out, kTypes[r.type] == "JOUR" && r.index % 2 ? "JO" : "T2", r.container);
  for (const auto& e : r.editors) AddLine(out, "A2", e.family + ", " + e.given);
  // "year/month/day/" with the month zero-padded and the day slot left empty when the record has
  // no day.
  const std::string date = Format("%d/%02d/%s/", r.year, r.month, r.day ? Format("%02d", r.day).c_str() : "");
  const std::string year = std::to_string(r.year);
  // Fields in output order, skipped when empty. IS and SN appear twice because issue and number,
  // and ISSN and ISBN, never both hold a value in one record.
  const std::pair<string_view, const std::string*> fields[] = {
      {"VL", &r.volume}, {"IS", &r.issue},   {"IS", &r.number}, {"ET", &r.edition},  {"M3", &r.thesis},
      {"SP", &r.sp},     {"EP", &r.ep},      {"PY", &year},     {"DA", &date},       {"PB", &r.publisher},
      {"CY", &r.city},   {"SN", &r.issn},    {"SN", &r.isbn},   {"LA", &r.language}, {"DO", &r.doi},
      {"UR", &r.url},    {"Y2", &r.accessed}};
  for (const auto& [tag, value] : fields)
    if (!value->empty()) AddLine(out, tag, *value);
  // A DOI also produces a UR line with its doi.org link, after any URL.
  if (!r.doi.empty()) AddLine(out, "UR", "https://doi.org/" + r.doi);
  for (const auto& k : r.keywords) AddLine(out, "KW", k);
  if (!r.abstract.empty()) AddLine(out, "AB", Wrapped(r, r.abstract, "      "));
  // ER and a blank line end each record.
  out += "ER  - \n\n";
}

// Replaces non-overlapping matches from left to right; `from` must not be empty, as an empty match
// never advances `start`.
std::string ReplaceAll(string_view s, string_view from, string_view to) {
  std::string out;
  // Reserves a sixteenth beyond the input for growth from longer replacements.
  out.reserve(s.size() + s.size() / 16);
  std::size_t start = 0;
  for (auto at = s.find(from); at != string_view::npos; at = s.find(from, start)) {
    out.append(s, start, at - start);
    out += to;
    start = at + from.size();
  }
  out.append(s, start);
  return out;
}

// Braces by default; double quotes when the record says so and the value allows it.
std::string BibValue(const Record& r, const std::string& value) {
  // The value's '&' becomes "\&" first; since that adds a backslash, the quote test then sends any
  // value with '&' to braces, as with "Taylor & Francis".
  const std::string text = ReplaceAll(value, "&", "\\&");
  // Quotes are used only for values with none of , { } " \, for example a bare year or page range.
  if (r.quoted && text.find_first_of(",{}\"\\") == std::string::npos) return "\"" + text + "\"";
  return "{" + text + "}";
}

// Names joined with " and " as "Family, Given" and always braced, whatever `quoted` says.
std::string BibNames(const Record& r, const std::vector<Person>& names) {
  std::string text;
  for (const auto& n : names) {
    if (!text.empty()) text += " and ";
    text += n.family + ", " + n.given;
  }
  // Applied to the joined text, so editors and authors get the same treatment.
  if (r.texAccents)
    for (const auto& [letter, tex] : kTexAccents) text = ReplaceAll(text, letter, tex);
  return "{" + text + "}";
}

// The ASCII letters of a family name, accents dropped from the Latin ones ("Dvořák" gives "dvorak").
std::string KeyName(string_view family) {
  constexpr auto kFolds = std::to_array<Pair>({{"á", "a"},
                                               {"å", "a"},
                                               {"ç", "c"},
                                               {"Ç", "c"},
                                               {"ć", "c"},
                                               {"é", "e"},
                                               {"è", "e"},
                                               {"ñ", "n"},
                                               {"ó", "o"},
                                               {"ö", "o"},
                                               {"Ö", "o"},
                                               {"ř", "r"},
                                               {"Š", "s"},
                                               {"ú", "u"},
                                               {"ü", "u"},
                                               {"í", "i"}});
  std::string s(family);
  for (const auto& [letter, plain] : kFolds) s = ReplaceAll(s, letter, plain);
  std::string key;
  for (char c : s) {
    if (c >= 'A' && c <= 'Z')
      key += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      key += c;
  }
  return key.empty() ? "anon" : key;
}

// Builds the fields in order, then writes them under a key of the first author's folded name, the
// year, "_" and the index; every record has at least one author.
void AppendBibTeX(std::string& out, const Record& r) {
  const string_view ty = kTypes[r.type];
  std::string title = r.title;
  // Only acronyms between spaces are braced, as in "using {MRI} data".
  for (string_view word : kAcronyms)  // protected capitals, as real exports write them
    title = ReplaceAll(title, " " + Str(word) + " ", " {" + Str(word) + "} ");
  std::vector<std::pair<string_view, std::string>> fields = {{"author", BibNames(r, r.authors)},
                                                             {"title", "{" + Wrapped(r, title, "    ") + "}"}};
  if (!r.container.empty())
    fields.emplace_back(ty == "CHAP" || ty == "CONF" ? "booktitle" : "journal",
                        "{" + ReplaceAll(r.container, "&", "\\&") + "}");
  if (!r.editors.empty()) fields.emplace_back("editor", BibNames(r, r.editors));
  const std::string year = std::to_string(r.year);
  // Indices not divisible by 3 get a bare year; every third goes through BibValue, quoted or
  // braced.
  fields.emplace_back("year", r.index % 3 ? year : BibValue(r, year));
  // Indices not divisible by 5 use a bare month name such as "mar"; every fifth writes the number.
  fields.emplace_back("month",
                      r.index % 5 ? Str(kMonths[static_cast<std::size_t>(r.month - 1)]) : std::to_string(r.month));
  // The same publisher slot is written as school for theses and institution for reports.
  const string_view publisherField = ty == "THES" ? "school" : ty == "RPRT" ? "institution" : "publisher";
  // BibTeX page ranges use "--", as "12--30"; a page without end stays alone.
  const std::string pages = r.ep.empty() ? r.sp : r.sp + "--" + r.ep;
  // number appears twice, holding the journal issue or the report number, never both.
  const std::pair<string_view, const std::string*> plain[] = {{publisherField, &r.publisher},
                                                              {"address", &r.city},
                                                              {"volume", &r.volume},
                                                              {"number", &r.issue},
                                                              {"number", &r.number},
                                                              {"edition", &r.edition},
                                                              {"pages", &pages},
                                                              {"doi", &r.doi},
                                                              {"issn", &r.issn},
                                                              {"isbn", &r.isbn},
                                                              {"language", &r.language}};
  for (const auto& [name, value] : plain)
    if (!value->empty()) fields.emplace_back(name, BibValue(r, *value));
  if (!r.keywords.empty()) {
    std::string list;
    for (const auto& k : r.keywords) list += (list.empty() ? "" : ", ") + k;
    fields.emplace_back("keywords", "{" + list + "}");
  }
  if (!r.abstract.empty()) fields.emplace_back("abstract", "{" + Wrapped(r, r.abstract, "    ") + "}");
  if (!r.url.empty()) {
    fields.emplace_back("url", "{" + r.url + "}");
    // ELEC records add the access date in a note, its slashes turned to dashes.
    fields.emplace_back("note", "{Accessed: " + ReplaceAll(r.accessed, "/", "-") + "}");
  }
  out += "@" + Str(kBibTeXTypes[r.type]) + "{" + KeyName(r.authors[0].family) + year + "_" + std::to_string(r.index) +
         ",\n";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    out += "  " + Str(fields[i].first) + " = " + fields[i].second;
    // Three records in four have no comma after the last field.
    out += i + 1 < fields.size() || r.index % 4 == 0 ? ",\n" : "\n";
  }
  // A closing brace and a blank line end each entry.
  out += "}\n\n";
}

// ---- CSL-JSON ----

std::string JsonString(string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Tab-indented name objects, each with family and given keys.
std::string JsonNames(const std::vector<Person>& names) {
  std::string out = "[\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    out += "\t\t\t{\n\t\t\t\t\"family\": " + JsonString(names[i].family) +
           ",\n\t\t\t\t\"given\": " + JsonString(names[i].given) + "\n\t\t\t}";
    out += i + 1 < names.size() ? ",\n" : "\n";
  }
  return out + "\t\t]";
}

// "date-parts" with the month and then the day omitted when zero; a day is written only with a
// month.
std::string JsonDate(int year, int month, int day) {
  std::string parts = std::to_string(year);
  if (month > 0) parts += ", " + std::to_string(month);
  if (month > 0 && day > 0) parts += ", " + std::to_string(day);
  return "{\n\t\t\t\"date-parts\": [\n\t\t\t\t[\n\t\t\t\t\t" + parts + "\n\t\t\t\t]\n\t\t\t]\n\t\t}";
}

// The id is the BibTeX key again; author and issued are always present, and the page range uses a
// single dash.
void AppendCslJson(std::string& out, const Record& r) {
  constexpr auto kCslTypes = std::to_array<string_view>(
      {"article-journal", "book", "chapter", "paper-conference", "thesis", "report", "article-newspaper", "webpage"});
  std::vector<std::pair<string_view, std::string>> fields = {
      {"id", JsonString(KeyName(r.authors[0].family) + std::to_string(r.year) + "_" + std::to_string(r.index))},
      {"type", JsonString(kCslTypes[r.type])},
      {"title", JsonString(r.title)}};
  if (!r.container.empty()) fields.emplace_back("container-title", JsonString(r.container));
  const std::string pages = r.ep.empty() ? r.sp : r.sp + "-" + r.ep;
  const std::pair<string_view, const std::string*> plain[] = {
      {"page", &pages},          {"volume", &r.volume},    {"issue", &r.issue},         {"number", &r.number},
      {"edition", &r.edition},   {"genre", &r.thesis},     {"publisher", &r.publisher}, {"publisher-place", &r.city},
      {"abstract", &r.abstract}, {"DOI", &r.doi},          {"ISSN", &r.issn},           {"ISBN", &r.isbn},
      {"URL", &r.url},           {"language", &r.language}};
  for (const auto& [name, value] : plain)
    if (!value->empty()) fields.emplace_back(name, JsonString(*value));
  fields.emplace_back("author", JsonNames(r.authors));
  if (!r.editors.empty()) fields.emplace_back("editor", JsonNames(r.editors));
  fields.emplace_back("issued", JsonDate(r.year, r.month, r.day));
  // Year, month and day are read at offsets 0, 5 and 8 of the "YYYY/MM/DD" text from MakeRecord.
  if (!r.accessed.empty())
    fields.emplace_back("accessed", JsonDate(std::stoi(r.accessed.substr(0, 4)), std::stoi(r.accessed.substr(5, 2)),
                                             std::stoi(r.accessed.substr(8, 2))));
  // Index 1 opens the array and every later item starts with a comma; MakeCslJsonCorpus adds the
  // closing bracket, so records must start at index 1, as MakeCorpus numbers them.
  out += r.index == 1 ? "[\n\t{\n" : ",\n\t{\n";
  for (std::size_t i = 0; i < fields.size(); ++i)
    out += "\t\t\"" + Str(fields[i].first) + "\": " + fields[i].second + (i + 1 < fields.size() ? ",\n" : "\n");
  out += "\t}";
}

// ---- MEDLINE ----

// A MEDLINE field: the tag padded to four characters, "- ", and the value wrapped at 80
// columns onto lines indented by six blanks, as PubMed writes it.
void AddMedline(std::string& out, string_view tag, string_view value) {
  // The tag must have at most four characters, as in "PMID- " and "AU  - ".
  out += tag;
  out.append(4 - tag.size(), ' ');
  out += "- ";
  out += WrapWords(value, 80, "      ", 6);
  out += '\n';
}

// The ASCII capitals that start the name or follow a blank or hyphen: "Anna K." gives "AK",
// "Min-jun" gives "M", and "Łucja" gives nothing since Ł is not ASCII.
std::string Initials(string_view given) {
  std::string out;
  for (std::size_t i = 0; i < given.size(); ++i)
    if ((i == 0 || given[i - 1] == ' ' || given[i - 1] == '-') && given[i] >= 'A' && given[i] <= 'Z') out += given[i];
  return out;
}
// Books and chapters are written as book records with BTI, ISBN and publisher lines; every other
// type as a journal article with IS, VI and IP and the journal lines after PT.
void AppendMedline(std::string& out, const Record& r) {
  const string_view ty = kTypes[r.type];
  const bool book = ty == "BOOK" || ty == "CHAP";
  AddMedline(out, "PMID", std::to_string(30000000 + r.index));
  AddMedline(out, "OWN", "NLM");
  AddMedline(out, "STAT", book ? "Publisher" : "MEDLINE");
  // Completion date with the day always 15.
  AddMedline(out, "DCOM", Format("%d%02d%02d", r.year, r.month, 15));
  AddMedline(out, "LR", "20240301");
  if (!book) {
    // Records without an ISSN get a fixed placeholder, so every non-book record has an IS line.
    AddMedline(out, "IS", (r.issn.empty() ? std::string("1234-5678") : r.issn) + " (Electronic)");
    if (!r.volume.empty()) AddMedline(out, "VI", r.volume);
    if (!r.issue.empty()) AddMedline(out, "IP", r.issue);
  } else {
    AddMedline(out, "BTI", ty == "BOOK" ? r.title : r.container);
    if (!r.isbn.empty()) AddMedline(out, "ISBN", r.isbn);
    if (!r.publisher.empty()) AddMedline(out, "PB", r.publisher);
    if (!r.city.empty()) AddMedline(out, "PL", r.city);
    if (!r.edition.empty()) AddMedline(out, "EN", r.edition);
  }
  constexpr auto kMonthNames =
      std::to_array<string_view>({"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"});
  // "YYYY Mon" plus the day when present; the SO line below reuses this text.
  std::string date = std::to_string(r.year) + " " + Str(kMonthNames[static_cast<std::size_t>(r.month - 1)]);
  if (r.day > 0) date += " " + std::to_string(r.day);
  AddMedline(out, "DP", date);
  // A book's title already went out as BTI, so only other types get TI.
  if (ty != "BOOK") AddMedline(out, "TI", r.title);
  if (!r.sp.empty()) AddMedline(out, "PG", r.ep.empty() ? r.sp : r.sp + "-" + r.ep);
  if (!r.doi.empty()) AddMedline(out, "LID", r.doi + " [doi]");
  if (!r.abstract.empty()) AddMedline(out, "AB", r.abstract);
  for (const auto& e : r.editors) {
    AddMedline(out, "ED", e.family + " " + Initials(e.given));
    AddMedline(out, "FED", e.family + ", " + e.given);
  }
  for (const auto& a : r.authors) {
    AddMedline(out, "FAU", a.family + ", " + a.given);
    AddMedline(out, "AU", a.family + " " + Initials(a.given));
    // Every third record gives each author the same affiliation line, a university picked by
    // index.
    if (r.index % 3 == 0)
      AddMedline(out, "AD",
                 "Department of Ecology, " +
                     Str(kUniversities[static_cast<std::size_t>(r.index) % kUniversities.size()].first) + ".");
  }
  if (!r.language.empty()) AddMedline(out, "LA", r.language.substr(0, 3));
  AddMedline(out, "PT", book ? (ty == "BOOK" ? "Book" : "Book Chapter") : "Journal Article");
  if (!book) {
    const std::string journal =
        r.container.empty() ? Str(kJournals[static_cast<std::size_t>(r.index) % kJournals.size()]) : r.container;
    AddMedline(out, "PL", "England");
    // Cut at the first space at or after position 12: "Journal of Applied Ecology" gives "Journal
    // of Applied"; with no such space the whole name stays.
    AddMedline(out, "TA", journal.substr(0, journal.find(' ', 12)));
    AddMedline(out, "JT", journal);
    // Journal ids repeat every 5000 records.
    AddMedline(out, "JID", std::to_string(1000000 + r.index % 5000));
    AddMedline(out, "SB", "IM");
  }
  for (const auto& k : r.keywords) AddMedline(out, "OT", k);
  AddMedline(out, "EDAT", Format("%d/%02d/%02d 06:00", r.year, r.month, 2));
  AddMedline(out, "MHDA", Format("%d/%02d/%02d 06:01", r.year, r.month, 3));
  AddMedline(out, "CRDT", Format("%d/%02d/%02d 04:12", r.year, r.month, 1));
  if (!r.doi.empty()) AddMedline(out, "AID", r.doi + " [doi]");
  AddMedline(out, "PST", "ppublish");
  if (!book)
    AddMedline(out, "SO", "J Example. " + date + ";" + r.volume + "(" + r.issue + "):" + r.sp + "-" + r.ep + ".");
  // A blank line separates MEDLINE records.
  out += '\n';
}

// ---- EndNote XML ----

std::string XmlText(string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else {
      out += c;
    }
  }
  return out;
}

// A value as EndNote writes every one: in a run of its default style.
std::string Styled(string_view element, string_view value) {
  // The element's value wrapped in a style run with fixed attributes.
  return "<" + Str(element) + "><style face=\"normal\" font=\"default\" size=\"100%\">" + XmlText(value) +
         "</style></" + Str(element) + ">";
}

void AppendEndNoteXml(std::string& out, const Record& r) {
  struct RefType {
    string_view name;
    int number;
  };
  // EndNote reference type names and numbers, in kTypes order, indexed by Record::type.
  constexpr auto kRefTypes = std::to_array<RefType>({{"Journal Article", 17},
                                                     {"Book", 6},
                                                     {"Book Section", 5},
                                                     {"Conference Proceedings", 10},
                                                     {"Thesis", 32},
                                                     {"Report", 27},
                                                     {"Newspaper Article", 23},
                                                     {"Web Page", 12}});
  const auto& type = kRefTypes[r.type];
  // Only the first record writes the XML declaration and opening elements; MakeEndNoteXmlCorpus
  // writes the closing ones.
  if (r.index == 1) out += "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><xml><records>";
  // Fixed per-record boilerplate; rec-number and the key both carry the record's index.
  out +=
      "<record><database name=\"My EndNote Library.enl\" path=\"C:\\Users\\me\\Documents\\My EndNote "
      "Library.enl\">My EndNote Library.enl</database><source-app name=\"EndNote\" version=\"20.2\">EndNote"
      "</source-app><rec-number>" +
      std::to_string(r.index) +
      "</rec-number><foreign-keys><key app=\"EN\" db-id=\"s2f0z9vrrpf0e3ed2w7xwdz7p0x2zz\" "
      "timestamp=\"1700000000\">" +
      std::to_string(r.index) + "</key></foreign-keys><ref-type name=\"" + Str(type.name) + "\">" +
      std::to_string(type.number) + "</ref-type><contributors><authors>";
  for (const auto& a : r.authors) out += Styled("author", a.family + ", " + a.given);
  out += "</authors>";
  if (!r.editors.empty()) {
    out += "<secondary-authors>";
    for (const auto& e : r.editors) out += Styled("author", e.family + ", " + e.given);
    out += "</secondary-authors>";
  }
  out += "</contributors><titles>" + Styled("title", r.title);
  if (!r.container.empty()) out += Styled("secondary-title", r.container);
  out += "</titles>";
  // Journals repeat their container as the periodical's full title.
  if (kTypes[r.type] == "JOUR") out += "<periodical>" + Styled("full-title", r.container) + "</periodical>";
  const std::string pages = r.ep.empty() ? r.sp : r.sp + "-" + r.ep;
  const std::pair<string_view, const std::string*> plain[] = {{"pages", &pages},       {"volume", &r.volume},
                                                              {"number", &r.issue},    {"number", &r.number},
                                                              {"edition", &r.edition}, {"work-type", &r.thesis}};
  for (const auto& [name, value] : plain)
    if (!value->empty()) out += Styled(name, *value);
  if (!r.keywords.empty()) {
    out += "<keywords>";
    for (const auto& k : r.keywords) out += Styled("keyword", k);
    out += "</keywords>";
  }
  constexpr auto kMonthNames =
      std::to_array<string_view>({"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"});
  std::string date = Str(kMonthNames[static_cast<std::size_t>(r.month - 1)]);
  if (r.day > 0) date += " " + std::to_string(r.day);
  out += "<dates>" + Styled("year", std::to_string(r.year)) + "<pub-dates>" + Styled("date", date) +
         "</pub-dates></dates>";
  // The ISSN is written under the isbn element as well; a record holds at most one of the two.
  const std::pair<string_view, const std::string*> more[] = {{"pub-location", &r.city},
                                                             {"publisher", &r.publisher},
                                                             {"isbn", &r.isbn},
                                                             {"isbn", &r.issn},
                                                             {"electronic-resource-num", &r.doi},
                                                             {"abstract", &r.abstract},
                                                             {"access-date", &r.accessed},
                                                             {"language", &r.language}};
  for (const auto& [name, value] : more)
    if (!value->empty()) out += Styled(name, *value);
  if (!r.url.empty()) out += "<urls><related-urls>" + Styled("url", r.url) + "</related-urls></urls>";
  // One record per line, each ended by a newline.
  out += "</record>\n";
}

// The fixed seed makes the text depend only on `records`, `lineEnds` and the writer; records are
// drawn in sequence, so the first N records of a larger corpus equal a corpus of N.
std::string MakeCorpus(int records, LineEnds lineEnds, void (*append)(std::string&, const Record&)) {
  Rng rng(20240805);
  std::string out;
  // About 560 bytes per record are reserved; a negative count reserves nothing and writes no
  // record.
  out.reserve(static_cast<std::size_t>(records > 0 ? records : 0) * 560);
  for (int i = 1; i <= records; ++i) append(out, MakeRecord(rng, i));
  // Converted after generation, so breaks inside wrapped values become CRLF too.
  if (lineEnds == LineEnds::CrLf) out = ReplaceAll(out, "\n", "\r\n");
  return out;
}

}  // namespace

// RIS records with the chosen line ends.
std::string MakeRisCorpus(int records, LineEnds lineEnds) { return MakeCorpus(records, lineEnds, AppendRis); }

// BibTeX entries with the chosen line ends; BM_ReadBibTeX reads these.
std::string MakeBibTeXCorpus(int records, LineEnds lineEnds) { return MakeCorpus(records, lineEnds, AppendBibTeX); }

// Always LF; zero or fewer records give an empty array "[]".
std::string MakeCslJsonCorpus(int records) {
  return records > 0 ? MakeCorpus(records, LineEnds::Lf, AppendCslJson) + "\n]\n" : "[]\n";
}

// MEDLINE records, each ended by a blank line.
std::string MakeMedlineCorpus(int records, LineEnds lineEnds) { return MakeCorpus(records, lineEnds, AppendMedline); }

// Always LF; with no records only the declaration and an empty records element are written.
std::string MakeEndNoteXmlCorpus(int records) {
  return records > 0 ? MakeCorpus(records, LineEnds::Lf, AppendEndNoteXml) + "</records></xml>\n"
                     : "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><xml><records></records></xml>\n";
}

}  // namespace torvel::bench
