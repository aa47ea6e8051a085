#pragma once
// Operating-system side of the label printing: the label folder, the GUID of a run, the
// scripts that copy the files to the printer, their detached start and the pause after
// the printer reset.
//
// On Windows the scripts are the batch files "clear.bat" and "imprime.bat" of
// "TYPE file > address" lines (8-bit, CR LF). Elsewhere they are POSIX shell scripts
// "clear.sh" and "imprime.sh" of "cat 'file' > 'address'" lines. The printer address is
// checked first: it never reaches a shell as anything but one redirection target.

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

struct TEtqOpcoes {
  QString pasta;       // folder of the files; empty: "label" beside the executable
  bool envia = true;   // false: the files and scripts are written, nothing is started
  TEtqDialeto dialeto = kEtqDialetoNativo;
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

  // The whole script that copies each of arquivos (names inside the label folder), in
  // order, to the printer address. The address must have passed ValidaEndereco.
  QByteArray MontaScript(const QStringList& arquivos, const QString& endereco) const;

  // Writes that script as base into pasta (which ends in '/'); returns its file name.
  QString GravaScript(const QString& pasta, const QString& base, const QStringList& arquivos,
                      const QString& endereco) const;

  // A new GUID, with braces and upper-case digits.
  virtual QString NovoGuid();

  // Starts script in pasta, detached and hidden, without waiting for it.
  virtual void IniciaScript(const QString& pasta, const QString& script);

  // Blocks the calling thread for ms milliseconds.
  virtual void Aguarda(int ms);

 protected:
  virtual QString PastaExecutavel() const;

 private:
  TEtqOpcoes FOpcoes;
};

// Writes bytes to caminho, replacing the file; throws EEtiquetaErro when it fails.
void EtqGravaArquivo(const QString& caminho, const QByteArray& bytes);
