/*
 * Runs formatted SQL text over one connection and gives back single values, datasets, new keys,
 * session data and settings. The query calls expand the format, strip the closing semicolons and
 * go through zq::sql; a failure is told by the return value, with its text in FLastError. Writes
 * run inside a Transacao and count only after its Commit, and the list form of ExecQuery packs
 * statements into EXECUTE BLOCKs to save round trips. Session readers ask the host and give empty
 * or zero values when there is none.
 */
#include "ZQBaseServices.h"

#include "ZQConfigSystem.h"
#include "ZQSql.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringBuilder>
#include <QVarLengthArray>

using zq::sql::Linhas;

TZQBaseServices::~TZQBaseServices() = default;

// The flag decides, not the state of the connection: once SetConnection has been called the host
// is no longer asked, even if the connection set is closed or invalid. With neither a set
// connection nor a host the result is a default QSqlDatabase, which is not open.
QSqlDatabase TZQBaseServices::Connection() const {
  if (FConnectionSet) return FConnection;
  TFrmConecta* host = zq::Host();
  return host ? host->SQLCnPrincipal() : QSqlDatabase();
}

void TZQBaseServices::SetConnection(const QSqlDatabase& db) {
  FConnection = db;
  FConnectionSet = true;
}

// ---------------------------------------------------------------------------------------
// Statements

namespace {
// A statement without its trailing semicolons and spaces.
QString semFimDeComando(const QString& s) {
  QString t = s.trimmed();
  // Trimming after each cut also handles separated semicolons: "DELETE FROM A; ;" becomes "DELETE
  // FROM A". The block builder relies on this, as it adds a terminator of its own.
  while (t.endsWith(QLatin1Char(';'))) {
    t.chop(1);
    t = t.trimmed();
  }
  return t;
}

// An EXECUTE BLOCK's text stays well below Firebird's 64 KB statement limit.
constexpr qsizetype kMaxBytesBloco = 32 * 1024;
// Firebird allows 256 contexts (streams) in one request.
constexpr int kMaxContextosBloco = 250;

// The contexts a statement takes inside an EXECUTE BLOCK, or 0 when it must run alone. Plain
// INSERT/UPDATE/DELETE/MERGE/UPDATE OR INSERT/EXECUTE PROCEDURE statements go in a block as they
// stand, unless they return values or have placeholders. As Firebird 3 counts them: INSERT,
// DELETE and EXECUTE PROCEDURE take one, UPDATE two, UPDATE OR INSERT three, MERGE two and one
// for each WHEN; each SELECT, OVER, FROM, JOIN or further table of a FROM list one more (twice
// in UPDATE OR INSERT and MERGE, whose expressions are compiled for both branches). An estimate
// on the safe side; a block that still fails is run statement by statement. One scan, no
// copies: this runs for every statement of long lists.
int contextosEmBloco(const QString& stmt) {
  zq::sql::LeitorDeTokens leitor(stmt);
  QStringView t;
  // Tests the token read last. Each Proximo call replaces it, so the kind of statement is kept in
  // update and merge before reading on.
  auto e = [&t](const char* w) {
    const QLatin1String p(w);
    return t.size() == p.size() && t.compare(p, Qt::CaseInsensitive) == 0;
  };
  if (!leitor.Proximo(&t)) return 0;
  const bool update = e("UPDATE"), merge = e("MERGE");
  int base = update || merge ? 2 : 1, fator = merge ? 2 : 1;
  int i = 1;  // position of the next token
  if (e("EXECUTE")) {
    // Of the EXECUTE forms only EXECUTE PROCEDURE may go into a block; EXECUTE BLOCK, for one,
    // runs alone.
    if (!leitor.Proximo(&t) || !e("PROCEDURE")) return 0;
    ++i;
  } else if (!update && !merge && !e("INSERT") && !e("DELETE")) {
    return 0;
  }
  int extras = 0;
  // One flag per open parenthesis, so a comma between function arguments is not taken for a
  // further table, and closing a subquery brings back the state of the outer level.
  QVarLengthArray<bool, 8> listaDoFrom{false};  // per parenthesis level: inside a FROM list
  for (; leitor.Proximo(&t); ++i) {
    if (e("RETURNING") || t == QLatin1String("?") || (t.size() > 1 && t.startsWith(QLatin1Char(':')))) return 0;
    // Only the second token can make this UPDATE OR INSERT; a later OR belongs to a condition.
    if (update && i == 1 && e("OR")) {
      base = 3;
      fator = 2;
    } else if (t == QLatin1String("(")) {
      listaDoFrom.append(false);
    } else if (t == QLatin1String(")")) {
      // The outermost level stays even with an unmatched ")", because last() needs an element.
      if (listaDoFrom.size() > 1) listaDoFrom.removeLast();
    } else if (i >= 2 && (e("FROM") || e("JOIN"))) {  // not DELETE's own FROM
      ++extras;
      listaDoFrom.last() = true;
    } else if (t == QLatin1String(",")) {
      if (listaDoFrom.last()) ++extras;
    } else if (e("SELECT") || e("OVER")) {
      ++extras;
    } else if (merge && e("WHEN")) {
      // The WHEN of a CASE expression inside a MERGE is counted too, which only raises the
      // estimate.
      ++base;
    } else if (e("WHERE") || e("GROUP") || e("HAVING") || e("ORDER") || e("PLAN") || e("UNION") || e("ROWS")) {
      // These words end the FROM list of their level, so the comma in "ORDER BY A, B" adds
      // nothing.
      listaDoFrom.last() = false;
    }
  }
  // "UPDATE A SET X = (SELECT Y FROM B, C)" gives 2 for the UPDATE plus SELECT, FROM and the
  // comma, 5 in all. In an UPDATE OR INSERT the same three extras count twice: 3 + 2 * 3 = 9.
  return base + fator * extras;
}

// Accepts a letter and up to 30 more letters, digits, "_" or "$", 31 characters in all. Generator,
// table and column names are written into the statement text, where a bound value cannot stand, so
// they are checked here first.
bool validIdentifier(const QString& s) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}$"));
  return re.match(s).hasMatch();
}
}  // namespace

// A format error returns before a transaction is opened. When the statement fails, the method
// leaves without Commit and FLastError keeps the reason.
bool TZQBaseServices::ExecQuery(const QString& fmt, const QVariantList& args) {
  FLastError.clear();
  QString error;
  const QString sql = semFimDeComando(Format(fmt, args, &error));
  if (!error.isEmpty()) {
    FLastError = error;
    return false;
  }
  const QSqlDatabase db = Connection();
  zq::sql::Transacao t(db);
  if (!zq::sql::Executar(db, sql, {}, &FLastError)) return false;
  return t.Commit(&FLastError);
}

// Runs the whole list in one transaction, in list order, so either all of it is stored or nothing.
// The work has two passes: the first groups neighbouring statements into round trips, the second
// runs them. Blank entries are skipped, and a list with nothing else succeeds without needing a
// connection. count limits the statements per block; a value below 1 is taken as 1, which sends
// each statement by itself.
bool TZQBaseServices::ExecQuery(const QStringList& list, int count, const std::function<void(int, int)>& progress) {
  FLastError.clear();
  QList<QString> stmts;
  QList<int> origem;  // position of each statement in the list, for messages
  for (int i = 0; i < list.size(); ++i) {
    QString s = semFimDeComando(list[i]);
    if (s.isEmpty()) continue;
    stmts.append(std::move(s));
    origem.append(i);
  }
  if (stmts.isEmpty()) return true;
  count = std::max(1, count);
  const QSqlDatabase db = Connection();
  if (!db.isOpen()) {
    FLastError = QStringLiteral("Não há conexão com o banco de dados.");
    return false;
  }

  // Round trips: [first, last) of stmts, as a block or alone.
  struct Trecho {
    int first, last;
    bool bloco;
  };
  QList<Trecho> trechos;
  qsizetype bytes = 0;
  int contextos = 0;
  for (int i = 0; i < stmts.size(); ++i) {
    // Measured in UTF-8 bytes, since an accented letter takes more than one; the 3 is the "\n;\n"
    // that follows each statement in a block.
    const qsizetype size = stmts[i].toUtf8().size() + 3;
    const int ctx = contextosEmBloco(stmts[i]);
    // A statement that must run alone also closes the block before it, so the order of the list is
    // kept. The next plain statement then opens a new block.
    if (ctx == 0 || size > kMaxBytesBloco) {
      trechos.append({i, i + 1, false});
      bytes = 0;
      continue;
    }
    Trecho* last = trechos.isEmpty() ? nullptr : &trechos.last();
    // A block grows until the first of three limits: count, bytes or contexts. UPDATEs of 2
    // contexts each stop at 125, because one more would make 252, above 250.
    if (last && last->bloco && last->last == i && last->last - last->first < count && bytes + size <= kMaxBytesBloco &&
        contextos + ctx <= kMaxContextosBloco) {
      last->last = i + 1;
      bytes += size;
      contextos += ctx;
    } else {
      trechos.append({i, i + 1, true});
      bytes = size;
      contextos = ctx;
    }
  }

  zq::sql::Transacao t(db);
  // Takes an index into stmts and reports the position in the caller's list: with a blank first
  // entry, a failure of the second is "2 de 2". It returns false so that callers can roll back and
  // leave in one statement.
  auto falha = [&](int i, const QString& erro) {
    const QString texto = stmts[i].size() > 300 ? stmts[i].left(300) + QStringLiteral("...") : stmts[i];
    FLastError = QStringLiteral("O comando %1 de %2 falhou; nada foi gravado.\n%3\n%4")
                     .arg(origem[i] + 1)
                     .arg(list.size())
                     .arg(erro, texto);
    t.Rollback();
    return false;
  };
  int feitos = 0;
  for (const Trecho& tr : trechos) {
    QString erro;
    // A block holding a single statement is sent as the bare statement, so its error needs no
    // second run.
    if (!tr.bloco || tr.last - tr.first == 1) {
      if (!zq::sql::Executar(db, stmts[tr.first], {}, &erro)) return falha(tr.first, erro);
    } else {
      QString bloco = QStringLiteral("EXECUTE BLOCK AS BEGIN\n");
      // The semicolon on a line of its own: a statement may end in a "--" comment.
      for (int i = tr.first; i < tr.last; ++i) bloco += stmts[i] % QStringLiteral("\n;\n");
      bloco += QStringLiteral("END");
      if (!zq::sql::Executar(db, bloco, {}, &erro)) {
        // A failed block undoes itself. Its statements then run one by one: the first that
        // fails is named and everything rolled back; when none fails, only the block could not
        // run (too many contexts, a procedure whose outputs it does not take) and the list goes on.
        for (int i = tr.first; i < tr.last; ++i) {
          QString e;
          if (!zq::sql::Executar(db, stmts[i], {}, &e)) return falha(i, e);
        }
      }
    }
    // Progress is reported before the Commit: the last call has both numbers equal, yet nothing is
    // stored until the Commit below succeeds. The total leaves out blank entries.
    feitos += tr.last - tr.first;
    if (progress) progress(feitos, static_cast<int>(stmts.size()));
  }
  QString erro;
  if (!t.Commit(&erro)) {
    FLastError = QStringLiteral("A gravação da lista de comandos falhou; nada foi gravado.\n") + erro;
    return false;
  }
  return true;
}

// Gives the first column of the first row. An invalid QVariant comes back both for a failure and
// for a result without rows; only ok tells them apart, being true for the latter.
QVariant TZQBaseServices::ResultValue(const QString& fmt, const QVariantList& args, bool* ok) {
  FLastError.clear();
  if (ok) *ok = false;
  QString error;
  const QString sql = semFimDeComando(Format(fmt, args, &error));
  if (!error.isEmpty()) {
    FLastError = error;
    return {};
  }
  Linhas l;
  if (!zq::sql::Selecionar(Connection(), sql, {}, &l, &FLastError)) return {};
  if (ok) *ok = true;
  if (l.rows.isEmpty() || l.rows[0].isEmpty()) return {};
  return l.rows[0][0];
}

// Reads the value through the overload above and converts it. NULL, no row and a failed query all
// give the zero or empty value of the listed types, so a caller that must notice a failure has to
// look at ok. Doubles are rounded for the integer types: 2.6 gives 3.
QVariant TZQBaseServices::ResultValue(const QString& fmt, const QVariantList& args, QMetaType::Type type, bool* ok) {
  const QVariant v = ResultValue(fmt, args, ok);
  const bool null = v.isNull() || !v.isValid();
  switch (type) {
    case QMetaType::Int: return null ? 0 : (v.typeId() == QMetaType::Double ? qRound(v.toDouble()) : v.toInt());
    case QMetaType::LongLong:
      return null ? qint64(0) : (v.typeId() == QMetaType::Double ? qRound64(v.toDouble()) : v.toLongLong());
    case QMetaType::Double: return null ? 0.0 : v.toDouble();
    case QMetaType::QString: return null ? QString() : v.toString();
    case QMetaType::Bool:
      // Apart from a real boolean, only the text "T" counts as true; "t" and "1" are false.
      return !null && (v.typeId() == QMetaType::Bool ? v.toBool() : v.toString().trimmed() == QLatin1String("T"));
    case QMetaType::QDate: return null ? QDate() : v.toDate();
    case QMetaType::QDateTime: return null ? QDateTime() : v.toDateTime();
    default: {
      QVariant c = v;
      // A null value of another type is returned as it came, without conversion.
      if (!null) c.convert(QMetaType(type));
      return c;
    }
  }
}

// Keeps a failed query apart from an empty result, so that an error cannot pass for "no rows".
// Only the presence of a row counts: one row full of NULLs is still ComLinhas.
TZQVerificacao TZQBaseServices::ResultIsEmpty(const QString& fmt, const QVariantList& args) {
  using Estado = TZQVerificacao::Estado;
  FLastError.clear();
  QString error;
  const QString sql = semFimDeComando(Format(fmt, args, &error));
  if (!error.isEmpty()) {
    FLastError = error;
    return {Estado::Falhou, FLastError};
  }
  Linhas l;
  if (!zq::sql::Selecionar(Connection(), sql, {}, &l, &FLastError)) return {Estado::Falhou, FLastError};
  return {l.rows.isEmpty() ? Estado::SemLinhas : Estado::ComLinhas};
}

QString TZQBaseServices::NaoFoiPossivelVerificar(const QString& oque, const QString& motivo) {
  return QStringLiteral("Não foi possível verificar %1: %2").arg(oque, motivo);
}

// The caller owns the dataset and gets one even on failure, so the pointer alone proves nothing;
// FLastError holds the error. After a format error the dataset has its connection but no command
// and was not opened.
std::unique_ptr<TZQDataSet> TZQBaseServices::createSimpleDS(const QString& fmt, const QVariantList& args) {
  FLastError.clear();
  auto ds = std::make_unique<TZQDataSet>();
  ds->SetConnection(Connection());
  QString error;
  const QString sql = semFimDeComando(Format(fmt, args, &error));
  if (!error.isEmpty()) {
    FLastError = error;
    return ds;
  }
  ds->SetCommandText(sql);
  ds->SetReadOnly(true);
  ds->Open(&FLastError);
  return ds;
}

// GEN_ID adds the increment and returns the new value: a generator at 40 with an increment of 10
// gives 50. RDB$DATABASE holds one row, so the generator moves once. Zero is returned for a bad
// name or a failed query.
int TZQBaseServices::GeraProximoRegistro(const QString& generator, int increment) {
  FLastError.clear();
  if (!validIdentifier(generator)) {
    FLastError = QStringLiteral("Nome de gerador inválido: \"%1\".").arg(generator);
    return 0;
  }
  Linhas l;
  if (!zq::sql::Selecionar(Connection(),
                           QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator.toUpper()).arg(increment),
                           {}, &l, &FLastError) ||
      l.rows.isEmpty())
    return 0;
  return l.rows[0][0].toInt();
}

// Gives a new key for the column: the next value of its generator, moved forward when the table
// already holds higher keys. Zero means failure, with the text in FLastError when an error was
// reported.
int TZQBaseServices::GeraProximoRegistro(const QString& table, const QString& column) {
  FLastError.clear();
  if (!validIdentifier(table) || !validIdentifier(column)) {
    FLastError = QStringLiteral("Tabela ou coluna inválida: \"%1.%2\".").arg(table, column);
    return 0;
  }
  const QString t = table.toUpper(), c = column.toUpper();
  // One generator per column; names longer than Firebird's 31 characters end in a checksum.
  QString gen = QStringLiteral("GK_") + t + QLatin1Char('_') + c;
  // The short form has 22 characters of the name, "_", 4 hex digits of checksum and 4 of length:
  // 31 in all. Both numbers come from the full name, which tells apart long names with the same
  // beginning; a length of 40 is written 0028. Another formula would look for generators under
  // names the schema does not declare.
  if (gen.size() > 31) {
    const QByteArray full = gen.toUtf8();
    gen = gen.left(22) + QLatin1Char('_') +
          QStringLiteral("%1").arg(qChecksum(QByteArrayView(full)), 4, 16, QLatin1Char('0')).toUpper() +
          QStringLiteral("%1").arg(full.size(), 4, 16, QLatin1Char('0')).toUpper();
  }
  const QSqlDatabase db = Connection();
  Linhas l;
  // The generators are declared by the schema's migrations; none is created here.
  auto semGerador = [&] {
    Linhas e;
    QString erro;
    if (zq::sql::Selecionar(db, QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"),
                            {{QString(), gen}}, &e, &erro) &&
        e.rows.isEmpty())
      FLastError = QStringLiteral("O gerador %1 (chaves de %2.%3) não existe no banco; atualize o banco com zqdb upgrade.")
                       .arg(gen, t, c);
  };
  // The generator hands out distinct values; the column's maximum keeps them above rows
  // written by other means.
  if (!zq::sql::Selecionar(db,
                           QStringLiteral("SELECT GEN_ID(%1, 1), (SELECT COALESCE(MAX(%2), 0) FROM %3) FROM RDB$DATABASE")
                               .arg(gen, c, t),
                           {}, &l, &FLastError)) {
    semGerador();
    return 0;
  }
  if (l.rows.isEmpty()) return 0;
  const qint64 next = l.rows[0][0].toLongLong();
  const qint64 max = l.rows[0][1].toLongLong();
  if (next > max) return static_cast<int>(next);
  // The generator lags behind the table, so it is moved by the difference plus one: with next 5
  // and max 20 it adds 16 and gives 21. Should another session move it in between, the result is
  // higher, still above max and still distinct, since GEN_ID adds to the current value instead of
  // setting it.
  if (!zq::sql::Selecionar(db, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(gen).arg(max - next + 1), {},
                           &l, &FLastError) ||
      l.rows.isEmpty())
    return 0;
  return l.rows[0][0].toInt();
}

int TZQBaseServices::GeraProximoRegistro(TZQDataSet& dataset, const QString& column) {
  if (dataset.TableName().isEmpty()) {
    FLastError = QStringLiteral("O conjunto de dados não indica a sua tabela.");
    return 0;
  }
  return GeraProximoRegistro(dataset.TableName(), column);
}

// Puts value in place of each :param outside quotes, ignoring case; param may come with or without
// its colon. The text goes in exactly as given, so the caller must quote and escape it beforehand.
// Inserted text is not scanned again, so a colon inside value starts no further replacement.
QString TZQBaseServices::SQLParamParse(const QString& sql, const QString& param, const QString& value) {
  QString name = param.trimmed().toUpper();
  if (name.startsWith(QLatin1Char(':'))) name.remove(0, 1);
  QString out;
  out.reserve(sql.size() + value.size());
  const qsizetype n = sql.size();
  auto isWordChar = [](QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('$'); };
  for (qsizetype i = 0; i < n;) {
    const QChar ch = sql.at(i);
    if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {  // copy literals unchanged
      qsizetype j = i + 1;
      for (; j < n; ++j) {
        if (sql.at(j) == ch) {
          // A doubled quote is part of the literal: in 'D''AGUA :X' the scan goes on to the last
          // quote and :X stays.
          if (j + 1 < n && sql.at(j + 1) == ch) { ++j; continue; }
          break;
        }
      }
      // With no closing quote j stops at n; mid then copies the rest and the loop ends.
      out += sql.mid(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    // The whole word after the colon is compared, so "CD" replaces :cd but not :CD_X. A colon
    // right after a word character, as in "A:B", starts no placeholder.
    if (ch == QLatin1Char(':') && (i == 0 || !isWordChar(sql.at(i - 1)))) {
      qsizetype j = i + 1;
      while (j < n && isWordChar(sql.at(j))) ++j;
      if (sql.mid(i + 1, j - i - 1).toUpper() == name && !name.isEmpty()) {
        out += value;
        i = j;
        continue;
      }
    }
    out += ch;
    ++i;
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Session

TUserInfo TZQBaseServices::GetUserInfo() const {
  TFrmConecta* host = zq::Host();
  return host ? host->GetzqInfoUserConnected() : TUserInfo{};
}

TUserInfo TZQBaseServices::GetUserInfo(int cdUsuario) const {
  // Reading another user needs a TZQConexaoPadrao host; with a different host, or none, the result
  // is an empty TUserInfo.
  if (auto* host = dynamic_cast<TZQConexaoPadrao*>(zq::Host())) return host->LerUsuario(cdUsuario);
  return {};
}

int TZQBaseServices::GetUserConnected() const { return GetUserInfo().Codigo; }

TInfoEmpresa TZQBaseServices::GetEmpresaInfo() const {
  TFrmConecta* host = zq::Host();
  return host ? host->GetzqInfoEmpresa() : TInfoEmpresa{};
}

int TZQBaseServices::GetSistemaCorrente() const {
  TFrmConecta* host = zq::Host();
  return host ? host->GetSistemaCorrente() : 0;
}

int TZQBaseServices::GetLogId() const {
  TFrmConecta* host = zq::Host();
  return host ? host->GetLogId() : 0;
}

int TZQBaseServices::GetZQCODCLIENTE() const { return GetEmpresaInfo().ZQCodCliente; }

// Writes one event row in a transaction of its own and stores it at once. Log, user and system
// numbers that are not positive are stored as NULL, so an event can be logged without a session.
// The title is cut to 200 characters, and the five values must keep the order of the placeholders.
bool TZQBaseServices::LogEventoDB(const QString& titulo, const QStringList& detalhes) {
  FLastError.clear();
  const QSqlDatabase db = Connection();
  zq::sql::Transacao t(db);
  const int log = GetLogId(), usuario = GetUserConnected(), sistema = GetSistemaCorrente();
  if (!zq::sql::Executar(db,
                         QStringLiteral("INSERT INTO GLO_LOG_EVENTO (CD_EVENTO, DT_EVENTO, CD_LOG, CD_USUARIO, NR_SISTEMA, "
                                        "TITULO, DETALHE) VALUES (GEN_ID(GEN_GLO_LOG_EVENTO, 1), CURRENT_TIMESTAMP, "
                                        "?, ?, ?, ?, ?)"),
                         {{QString(), log > 0 ? QVariant(log) : QVariant()},
                          {QString(), usuario > 0 ? QVariant(usuario) : QVariant()},
                          {QString(), sistema > 0 ? QVariant(sistema) : QVariant()},
                          {QString(), titulo.left(200)},
                          {QString(), detalhes.join(QStringLiteral("\r\n"))}},
                         &FLastError))
    return false;
  return t.Commit(&FLastError);
}

// ---------------------------------------------------------------------------------------
// Configuration

QString TZQBaseServices::GloGetConfigSystemValue(const QString& secao, const QString& chave, const QString& padrao) const {
  const QSqlDatabase db = Connection();
  // The setting of the current system goes before that of system 0. Existence decides, not
  // content: an entry that exists but is blank still hides the one of system 0 and the default.
  for (int sistema : {GetSistemaCorrente(), 0}) {
    TConfigSystem c(db, secao, chave, sistema);
    if (c.Existe()) return c.GetValor();
  }
  return padrao;
}

TGloInfoZQMateriais TZQBaseServices::GloGetConfZQMateriais() const {
  const QSqlDatabase db = Connection();
  // These settings are read for system 1, whichever system is current, and trimmed so that the
  // comparisons and conversions below see no stray spaces.
  auto valor = [&](const char* chave) {
    return TConfigSystem(db, QStringLiteral("ZQMATERIAIS"), QString::fromLatin1(chave), 1).GetValor().trimmed();
  };
  TGloInfoZQMateriais m;
  m.ControlaCodigoBarras = valor("FL_CONTROLA_CODIGO_BARRAS") == QLatin1String("T");
  m.ConvenioCobrancaTerceiro = valor("CD_CONVENIO_COBRANCA_TERCEIRO").toInt();
  m.EnderecoImpressoraEtiqueta = valor("NM_IMPRESSORA_ETIQUETA");
  m.GrupoControladoAB = valor("CD_GRUPO_CONTROLADO_AB");
  m.GrupoControladoC = valor("CD_GRUPO_CONTROLADO_C");
  // Text that is not in the form 31/12/2020, blank included, gives an invalid QDate, so users of
  // the field must test isValid.
  m.DtInicioRastreabilidade = QDate::fromString(valor("DT_INICIO_RASTREABILIDADE"), QStringLiteral("dd/MM/yyyy"));
  return m;
}
