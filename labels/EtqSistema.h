#pragma once
// Operating-system side of the label printing: the label folder, the GUID of a run, the
// sending of the files to the printer, the pause after the printer reset, and the clean-up
// of old runs.
//
// Sending by script (the default): on Windows the batch files "clear.bat" and "imprime.bat"
// of "TYPE file > address" lines (8-bit, CR LF), elsewhere the POSIX shell scripts
// "clear.sh" and "imprime.sh" of "cat 'file' > 'address'" lines, started detached; nobody
// waits for them, so their result is not known. The printer address is checked first: it
// never reaches a shell as anything but one redirection target.
//
// Sending directly: the same bytes, in the same order, go to the printer from the calling
// thread, and a failure is an EEtiquetaErro. No script is written, and the files of the run
// are removed once sent (or once the send has failed). A printer address is then one of:
//   host:port       a network printer, over TCP ("192.168.0.20:9100", "[fe80::1]:9100")
//   cups:QUEUE      a CUPS print queue, through "lp -d QUEUE -o raw"
//   anything else   a device or file that must already exist ("/dev/usb/lp0"); a relative
//                   path is taken inside the label folder, as the scripts take it
//
// Label files of runs older than a day are removed from the label folder when a new run
// writes into it: a detached script has long finished by then.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A failure while writing the label files or starting the printing.
class EEtiquetaErro : public std::runtime_error {
 public:
  explicit EEtiquetaErro(const QString& mensagem);
  QString Mensagem() const { return FMensagem; }

 private:
  QString FMensagem;
};

enum class TEtqDialeto { Posix, Windows };

#ifdef Q_OS_WIN
inline constexpr TEtqDialeto kEtqDialetoNativo = TEtqDialeto::Windows;
#else
inline constexpr TEtqDialeto kEtqDialetoNativo = TEtqDialeto::Posix;
#endif

enum class TEtqEnvio {
  Nenhum,  // the files and scripts are written, nothing is started or sent
  Script,  // the scripts are started detached
  Direto,  // the files are sent here and now, each send checked
};

struct TEtqOpcoes {
  QString pasta;  // folder of the files; empty: "label" beside the executable
  TEtqEnvio envio = TEtqEnvio::Script;
  TEtqDialeto dialeto = kEtqDialetoNativo;
};

// A printer address taken apart (see the kinds above).
struct TEtqDestino {
  enum Tipo { Dispositivo, Rede, Fila };
  Tipo tipo = Dispositivo;
  QString host;        // Rede
  quint16 porta = 0;   // Rede
  QString fila;        // Fila
};

class TEtqSistema {
 public:
  TEtqSistema();
  explicit TEtqSistema(TEtqOpcoes opcoes);
  virtual ~TEtqSistema();
  TEtqSistema(const TEtqSistema&) = delete;
  TEtqSistema& operator=(const TEtqSistema&) = delete;

  const TEtqOpcoes& Opcoes() const { return FOpcoes; }

  // Folder of the label files, ending in '/' (not created here).
  QString PastaEtiquetas() const;

  // File name of the script called base ("clear", "imprime") in this dialect.
  QString NomeScript(const QString& base) const;

  // Empty when the printer address can be used, else why it is refused.
  QString ValidaEndereco(const QString& endereco) const;

  // The kind of an address (one that passed ValidaEndereco).
  TEtqDestino Destino(const QString& endereco) const;

  // The whole script that copies each of arquivos (names inside the label folder), in
  // order, to the printer address. The address must have passed ValidaEndereco.
  QByteArray MontaScript(const QStringList& arquivos, const QString& endereco) const;

  // Writes that script as base into pasta (which ends in '/'); returns its file name.
  QString GravaScript(const QString& pasta, const QString& base, const QStringList& arquivos,
                      const QString& endereco) const;

  // Sends arquivos (names inside pasta, which ends in '/') to the printer, in order, as the
  // options say: by the script called base ("clear", "imprime"), or directly.
  void Envia(const QString& pasta, const QString& base, const QStringList& arquivos,
             const QString& endereco);

  // Removes the label files of runs older than a day from pasta.
  void RemoveCorridasAntigas(const QString& pasta) const;

  // A new GUID, with braces and upper-case digits.
  virtual QString NovoGuid();

  // Starts script in pasta, detached and hidden, without waiting for it.
  virtual void IniciaScript(const QString& pasta, const QString& script);

  // Blocks the calling thread for ms milliseconds.
  virtual void Aguarda(int ms);

 protected:
  virtual QString PastaExecutavel() const;

 private:
  // The bytes of arquivos, one session with the printer: a device written, a TCP connection
  // or a print job.
  void EnviaDireto(const QString& pasta, const QStringList& arquivos, const QString& endereco);

  TEtqOpcoes FOpcoes;
};

// Writes bytes to caminho, replacing the file; throws EEtiquetaErro when it fails.
void EtqGravaArquivo(const QString& caminho, const QByteArray& bytes);
