# A local FTP server for the archive-upload tests: serves a folder to one user on a free port
# of 127.0.0.1, with explicit TLS when a certificate is given. Prints "PORTA <n>" once ready.
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    raiz, usuario, senha = sys.argv[1], sys.argv[2], sys.argv[3]
    certificado = sys.argv[4] if len(sys.argv) > 4 else ""
    autorizador = DummyAuthorizer()
    autorizador.add_user(usuario, senha, raiz, perm="elradfmwMT")
    handler = FTPHandler
    if certificado:
        from pyftpdlib.handlers import TLS_FTPHandler
        handler = TLS_FTPHandler
        handler.certfile = certificado
        handler.tls_control_required = False
        handler.tls_data_required = False
        from OpenSSL import SSL
        contexto = SSL.Context(SSL.TLS_SERVER_METHOD)
        contexto.use_certificate_chain_file(certificado)
        contexto.use_privatekey_file(certificado)
        # The data channel resumes the control channel's session: it needs a session context.
        contexto.set_session_id(b"quelvar-teste")
        # TLS 1.3 tickets arrive after the handshake and upset its data channel; 1.2 is enough here.
        contexto.set_options(SSL.OP_NO_TLSv1_3)
        handler.ssl_context = contexto
    handler.authorizer = autorizador
    handler.banner = "servidor de teste"
    servidor = FTPServer(("127.0.0.1", 0), handler)
    print("PORTA %d" % servidor.socket.getsockname()[1], flush=True)
    servidor.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
