# A small explicit-FTPS server for the upload test: one user, one folder, TLS required on the control and
# data channels (AUTH TLS, PBSZ 0, PROT P), passive mode only. Prints "PORTA <n>" once ready.
import os, socket, ssl, sys, threading

def main():
    raiz, usuario, senha, cert = sys.argv[1:5]
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert)
    # TLS 1.3 tickets arriving on a data connection make its reads end early here; 1.2 is enough.
    ctx.maximum_version = ssl.TLSVersion.TLSv1_2
    s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(5)
    print("PORTA %d" % s.getsockname()[1], flush=True)
    while True:
        c, _ = s.accept()
        threading.Thread(target=sessao, args=(c, ctx, raiz, usuario, senha), daemon=True).start()

def sessao(c, ctx, raiz, usuario, senha):
    f = c.makefile("rb"); seguro = False; logado = False; protegido = False; atual = "/"; passivo = None; de = None
    def dizer(t):
        c.sendall((t + "\r\n").encode())
    def caminho(nome):
        p = os.path.normpath(os.path.join(atual, nome)) if not nome.startswith("/") else os.path.normpath(nome)
        return p, os.path.join(raiz, p.lstrip("/"))
    def dados():
        d, _ = passivo.accept()
        return ctx.wrap_socket(d, server_side=True) if protegido else d
    dizer("220 servidor de teste")
    while True:
        linha = f.readline()
        if not linha:
            return
        cmd, _, arg = linha.decode().strip().partition(" ")
        cmd = cmd.upper()
        if cmd == "AUTH":
            dizer("234 AUTH TLS ok"); c = ctx.wrap_socket(c, server_side=True); f = c.makefile("rb"); seguro = True
        elif cmd in ("USER",):
            dizer("331 senha") if seguro else dizer("530 TLS exigido")
        elif cmd == "PASS":
            logado = seguro and arg == senha; dizer("230 ok" if logado else "530 recusado")
        elif not logado:
            dizer("530 entre primeiro")
        elif cmd == "PBSZ":
            dizer("200 PBSZ=0")
        elif cmd == "PROT":
            protegido = arg.upper() == "P"; dizer("200 PROT " + arg)
        elif cmd == "PWD":
            dizer('257 "%s"' % atual)
        elif cmd == "CWD":
            p, real = caminho(arg)
            if os.path.isdir(real): atual = p; dizer("250 ok")
            else: dizer("550 sem pasta")
        elif cmd == "MKD":
            p, real = caminho(arg); os.makedirs(real, exist_ok=True); dizer('257 "%s"' % p)
        elif cmd == "TYPE":
            dizer("200 ok")
        elif cmd in ("EPSV", "PASV"):
            passivo = socket.socket(); passivo.bind(("127.0.0.1", 0)); passivo.listen(1)
            porta = passivo.getsockname()[1]
            dizer("229 (|||%d|)" % porta if cmd == "EPSV" else "227 (127,0,0,1,%d,%d)" % (porta >> 8, porta & 255))
        elif cmd == "STOR":
            if not protegido: dizer("521 PROT P exigido"); continue
            _, real = caminho(arg); dizer("150 ok"); d = dados()
            with open(real, "wb") as saida:
                while True:
                    b = d.recv(65536)
                    if not b: break
                    saida.write(b)
            d.close(); passivo.close(); dizer("226 ok")
        elif cmd in ("NLST", "LIST"):
            if not protegido: dizer("521 PROT P exigido"); continue
            dizer("150 ok"); d = dados(); _, real = caminho(arg or ".")
            d.sendall("".join(n + "\r\n" for n in sorted(os.listdir(real))).encode()); d.close(); passivo.close(); dizer("226 ok")
        elif cmd == "DELE":
            _, real = caminho(arg)
            try: os.remove(real); dizer("250 ok")
            except OSError: dizer("550 nao")
        elif cmd == "RNFR":
            de = caminho(arg)[1]; dizer("350 ok")
        elif cmd == "RNTO":
            os.rename(de, caminho(arg)[1]); dizer("250 ok")
        elif cmd == "SIZE":
            _, real = caminho(arg)
            dizer("213 %d" % os.path.getsize(real)) if os.path.isfile(real) else dizer("550 nao")
        elif cmd == "QUIT":
            dizer("221 tchau"); c.close(); return
        else:
            dizer("502 nao")

if __name__ == "__main__":
    main()
